#pragma once
// TFormStatusPedido ("Localizar e Determinar Situação de Pedido"): finds an
// order by its number or document code, shows it with the orders that share
// the code (status, value, load and batch), and places an order that is in
// no batch into one, automatically or into a batch typed by the user.

#include "QTVAppDataSet.h"

#include <QDialog>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TGradeDados;
class TVexoIBDatabase;

class TFormStatusPedido : public QDialog {
    Q_OBJECT
public:
    TFormStatusPedido(TVexoIBDatabase& db, QWidget* parent = nullptr);

    void BuscarPedido();
    // Run each time the grid's pop-up menu opens: "Adicionar em Lote" only
    // for an unsettled order in no batch.
    void PopupMenu1Popup();
    void Automtico1Click();
    void Manual1Click();

    TQTVAppDataSet CS_Pedido;
    QLineEdit* EPedido;
    QLineEdit* ENome;
    TGradeDados* Grade3;
    QMenu* PopupMenu1;
    QMenu* AdicionaremLote1;
    QAction* Manual1;
    QAction* Automtico1;
    QPushButton* BtOK;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    int PedidoAtual() const;
    TVexoIBDatabase& db_;
};
