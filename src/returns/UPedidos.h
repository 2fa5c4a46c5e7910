#pragma once
// TFormPedidos ("Pedidos"): the open orders of the chosen load with their
// value and the value of their returns; "Produtos do Pedido" opens the
// returned products of the current order (TFormProdutos).

#include "QTVAppDataSet.h"

#include <QDialog>

class QPushButton;
class TGradeDados;
class TVexoIBDatabase;

class TFormPedidos : public QDialog {
    Q_OBJECT
public:
    TFormPedidos(TVexoIBDatabase& db, QWidget* parent = nullptr);

    // Fills CS_Pedidos for the load; `devolucoesDaAba` is the main window's
    // returns list as it was last loaded.
    void Carregar(int carregamento, const TQTVAppDataSet& devolucoesDaAba);

    void BtProdutosPedidoClick();
    void BtLocalizarPedidoClick();

    TQTVAppDataSet CS_Pedidos;
    TGradeDados* GradePedidos;
    QPushButton* BtProdutosPedido;
    QPushButton* BtLocalizarPedido;
    QPushButton* BtFechar;

private:
    TVexoIBDatabase& db_;
};

// "Devolução" on the returned products: the orders window for the load,
// modal.
void AbrirPedidosDevolucao(TVexoIBDatabase& db, int carregamento, const TQTVAppDataSet& devolucoesDaAba,
                           QWidget* parent = nullptr);
