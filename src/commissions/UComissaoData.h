#pragma once
// The commission windows over a period of order dates. TFormComissaoData:
// the representative's commission ("Comissão de Representante").
// TFormComissaoSupervisor (UComissaoSupervisor.h): a supervisor's, the same
// window with the supervisor asked above. "Imprimir" prints and leaves the
// window open for the next representative; "Fechar" and Esc close it.

#include "QTVAppDataSet.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class TEditData;
class TSessao;

// What both period windows are: the representative, the period, the two
// buttons and the table the report prints from.
class TFormComissaoPeriodo : public QDialog {
    Q_OBJECT
public:
    void BtImprimirClick();

    QComboBox* CVendedores;
    TEditData* Data1;
    TEditData* Data2;
    QPushButton* BtImprimir;
    QPushButton* BtFechar;

protected:
    // centro: the text chosen in the main window's centre selector.
    // comSupervisor: a supervisor's window (CSupervisor, and his rate).
    TFormComissaoPeriodo(TSessao& sessao, const QString& centro, bool comSupervisor, QWidget* parent);

    QComboBox* CSupervisor = nullptr;

private:
    TSessao& sessao_;
    QString centro_;
    TQTVAppDataSet CS_ComissaoVendedor;
};

class TFormComissaoData : public TFormComissaoPeriodo {
    Q_OBJECT
public:
    TFormComissaoData(TSessao& sessao, const QString& centro, QWidget* parent = nullptr);
};
