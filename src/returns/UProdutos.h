#pragma once
// TFormProdutos ("Pedido Número: ..."): the lines of one order with their
// stored returns, edited in the grid (Quantidade, Devolver, Defeito,
// Observacao) and written by "Aplicar".

#include "QTVAppDataSet.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TGradeEditavel;
class TProgressoBarra;
class TVexoIBDatabase;

class TFormProdutos : public QDialog {
    Q_OBJECT
public:
    TFormProdutos(TVexoIBDatabase& db, QWidget* parent = nullptr);
    ~TFormProdutos() override;

    // Reads the order's lines and its batch; caption and total follow.
    void Carregar(int pedido);
    int Lote() const { return lote_; }

    void BtAplicarClick();
    void BtLocalizarClick();
    void BtRepetirObsClick();
    void CTodosDevolverClick();
    void CTodosDefeitoClick();

    TQTVAppDataSet CS_Produtos;
    TGradeEditavel* GradeProdutos;
    QLabel* LTotal;
    QCheckBox* CTodosDevolver;
    QCheckBox* CTodosDefeito;
    QPushButton* BtAplicar;
    QPushButton* BtFechar;
    QPushButton* BtLocalizar;
    QPushButton* BtRepetirObs;
    QProgressBar* P1;

private:
    TVexoIBDatabase& db_;
    int pedido_ = 0;
    int lote_ = 0;
    std::unique_ptr<TProgressoBarra> progresso_;
};

// "Produtos do Pedido": the products window for the order, modal.
void AbrirProdutosPedido(TVexoIBDatabase& db, int pedido, QWidget* parent = nullptr);
