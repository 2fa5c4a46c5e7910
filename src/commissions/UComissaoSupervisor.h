#pragma once
// TFormComissaoSupervisor: a supervisor's commission over a period
// ("Comissões de Supervisores"): the orders of the representative chosen
// under "Trabalhou com:", at the supervisor's rate; the supervisor shows in
// the subtitle. "Imprimir" leaves the window open; "Fechar" and Esc close it.

#include "QTVAppDataSet.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class TEditData;
class TSessao;

// The supervisor's rate on each line of the report.
constexpr double PERCENTUAL_SUPERVISOR = 2;

class TFormComissaoSupervisor : public QDialog {
    Q_OBJECT
public:
    TFormComissaoSupervisor(TSessao& sessao, const QString& centro, QWidget* parent = nullptr);

    void BtImprimirClick();

    QComboBox* CSupervisor;
    QComboBox* CVendedores;
    TEditData* Data1;
    TEditData* Data2;
    QPushButton* BtImprimir;
    QPushButton* BtFechar;

private:
    TSessao& sessao_;
    QString centro_;
    TQTVAppDataSet CS_ComissaoVendedor;
};
