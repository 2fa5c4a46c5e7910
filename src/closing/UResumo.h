#pragma once
// TFormResumo: what a closing put into the ledgers for the load, summed over
// the last 15 days.

#include <QDialog>

#include "Finalizacao.h"

class QLabel;
class QPushButton;

class TFormResumo : public QDialog {
    Q_OBJECT
public:
    TFormResumo(const TResumoFinalizacao& resumo, QWidget* parent = nullptr);

    QLabel* LReceber;
    QLabel* LPagar;
    QLabel* LCredito;
    QLabel* LDebito;
    QLabel* LCustos;
    QLabel* LComissoes;
    QLabel* LProlabores;
    QPushButton* BtOK;
};
