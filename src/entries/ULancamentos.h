#pragma once
// TFormLancamentos ("Lançamentos"): the general entries of the load chosen in
// the main window's list. The clerk picks a type, a cost centre under the
// type's root, a description, a batch or the whole load and an amount; the
// list below shows the load's general entries with "Troco do Vale", and the
// window prints a receipt of one entry and the protocol "Despesas Gerais".

#include "TiposLancamento.h"
#include "VexoIBQuery.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TComboArvore;
class TEditValor;
class TGradeDados;
class TQTVAppDataSet;
class TSessao;
struct TRecusa;

class TFormLancamentos : public QDialog {
    Q_OBJECT
public:
    // The load, its travel advance and its driver as the load list shows
    // them when the window opens.
    TFormLancamentos(TSessao& sessao, int carregamento, double valeViagem, const QString& motorista,
                     QWidget* parent = nullptr);
    ~TFormLancamentos() override;

    void CTipoClick();
    void CConta1Click();
    void CarregarLancamentosGerais();
    void BtAdicionarClick();
    void BtExcluirClick();
    void BtReciboClick();
    void BrProtocoloClick();

    QComboBox* CTipo;
    TComboArvore* CCentroCustos;
    QLineEdit* EDescricao;
    QComboBox* CDistribuicao;
    TEditValor* EValor;
    QLineEdit* EDocumento;
    QComboBox* CConta1;
    QLineEdit* EAgencia;
    QLineEdit* EBanco;
    QLabel* LTroco;
    TGradeDados* Grade2;
    QPushButton* BtAdicionar;
    QPushButton* BtExcluir;
    QPushButton* BtRecibo;
    QPushButton* BrProtocolo;
    QPushButton* BtFechar;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Recusar(const TRecusa& recusa);

    TSessao& sessao_;
    int carregamento_;
    double valeViagem_;
    QString motorista_;
    std::unique_ptr<TQTVAppDataSet> contas_;
    std::optional<TTipoLancamento> tipo_;
    QStringList itens_;
    TVexoIBTransaction Tr_Prest;
    TVexoIBQuery Qry_Prest;
    TVexoIBTransaction Tr_Geral;
    TVexoIBQuery Qry_Geral;
};

// "Gerais" of the main window's entries menu: the window on the list's
// current load, modal; the list is searched again when it closes.
void AbrirLancamentosGerais(TSessao& sessao, QWidget* pai);
