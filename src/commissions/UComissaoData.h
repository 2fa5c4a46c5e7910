#pragma once
// TFormComissaoData: the representative's commission over a period of order
// dates ("Comissão de Representante"). "Imprimir" prints and leaves the
// window open for the next representative; "Fechar" and Esc close it.

#include "QTVAppDataSet.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class TEditData;
class TSessao;

class TFormComissaoData : public QDialog {
    Q_OBJECT
public:
    // centro: the text chosen in the main window's centre selector.
    TFormComissaoData(TSessao& sessao, const QString& centro, QWidget* parent = nullptr);

    void BtImprimirClick();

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
