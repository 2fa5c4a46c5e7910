#pragma once
// TFormLancaPedidos ("Documentos Relacionados a Pedidos"): what each customer
// of the chosen load paid or handed over, per order. The clerk finds the
// customer by order number, customer code, CPF/CNPJ or document code, sees
// the customer's orders and returns in the load and the entries already
// recorded with the balance between them, and adds or deletes entries of
// scope "P". A second page lists every order of the load.

#include "TiposLancamento.h"
#include "VexoIBQuery.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TEditValor;
class TGradeDados;
class TProgressoBarra;
class TSessao;

class TFormLancaPedidos : public QDialog {
    Q_OBJECT
public:
    TFormLancaPedidos(TSessao& sessao, int carregamento, QWidget* parent = nullptr);
    ~TFormLancaPedidos() override;

    void BuscarCliente();
    void CarregarDocumentos(const QString& digitos);
    void ContarClientes();
    void VerificarPedidosCarregamento();
    void BtSelecionarClick();
    void CTipoClick();
    void CConta1Click();
    void BtAdicionarClick();
    void BtExcluirClick();

    QTabWidget* PageControl1;
    QComboBox* CTipoBusca;
    QLineEdit* EBusca;
    QLineEdit* EAguarde;
    TGradeDados* Grade3;
    QLabel* LTotalPedido;
    QLabel* LTotalDocumentos;
    QLabel* LSaldo;
    QLabel* LComLancamentos;
    QLabel* LSemLancamentos;
    QLabel* LTotalClientes;
    QComboBox* CTipo;
    QLineEdit* EVencimento;
    TEditValor* EValor;
    QLineEdit* EDocumento;
    QLineEdit* EDescricao;
    QComboBox* CNominal;
    QComboBox* CConta1;
    QLineEdit* EAgencia;
    QLineEdit* EBanco;
    QPushButton* BtAdicionar;
    QPushButton* BtExcluir;
    QPushButton* BtAtualizar;
    QPushButton* BtFechar;
    TGradeDados* Grade4;
    TGradeDados* GradePedidos;
    QProgressBar* PBPedidos;
    QCheckBox* CVerificarLancamentos;
    QPushButton* BtVerificar;
    QPushButton* BtSelecionar;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void EntrarNaBusca();
    void NaoEncontrado(const QString& aviso);
    void ZerarTotais();

    TSessao& sessao_;
    int carregamento_;
    std::unique_ptr<TQTVAppDataSet> contas_;
    std::optional<TTipoLancamento> tipo_;
    std::unique_ptr<TProgressoBarra> progresso_;
    TQTVAppDataSet CS_Pedido;
    TQTVAppDataSet CS_PedidosCarregamento;
    TVexoIBTransaction Tr_Documentos;
    TVexoIBQuery Qry_Documentos;
    TVexoIBTransaction Tr_Geral;
    TVexoIBQuery Qry_Geral;
};

// "Pedidos" of the main window's entries menu: the window on the list's
// current load, modal; the list is searched again when it closes.
void AbrirLancaPedidos(TSessao& sessao, QWidget* pai);
