#pragma once
// TFormMercadoria ("Recebimento de Mercadorias do Lote: ..."): the goods of
// one batch, edited in memory (rows added from the input fields, removed by
// the grid's pop-up menu) and written as a whole by "Aplicar".

#include "QTVAppDataSet.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class TEditValor;
class TGradeDados;
class TProgressoBarra;
class TVexoIBDatabase;

class TFormMercadoria : public QDialog {
    Q_OBJECT
public:
    TFormMercadoria(TVexoIBDatabase& db, QWidget* parent = nullptr);
    ~TFormMercadoria() override;

    // The batch's stored goods, the caption, the total; focus on ECliente.
    void Carregar(int lote);
    int Lote() const { return lote_; }

    void EClienteEnter();
    void EValorEnter();
    void ExcluiresseItem1Click();
    void ExcluirTodososItens1Click();
    void BtAplicarClick();
    void TotalizarMercadorias();

    TQTVAppDataSet CS_Mercadorias;
    TGradeDados* GradeProdutos;
    QLineEdit* ECliente;
    QLineEdit* ENomeCliente;
    QLineEdit* EDescricao;
    QLineEdit* EQtd;
    TEditValor* EValor;
    QLabel* LTotal;
    QPushButton* BtAplicar;
    QPushButton* BtFechar;
    QMenu* PopupMenu1;
    QProgressBar* P1;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    TVexoIBDatabase& db_;
    int lote_ = 0;
    std::unique_ptr<TProgressoBarra> progresso_;
};

// "Devolução" on the goods: the batch chooser, then the goods window for the
// chosen batch. Nothing opens when the chooser is cancelled.
void AbrirMercadorias(TVexoIBDatabase& db, int carregamento, QWidget* parent = nullptr);
