#pragma once
// TRelatoriosComissao: the "Comissões" submenu of the main window's print
// menu. The per-load reports pick a representative of the current load from
// a list; the period reports open their windows. Keeps the main window's
// CS_ComissaoVendedor (rows of the last run) as a named child.

#include "Comando.h"
#include "QTVAppDataSet.h"

#include <QObject>

class QWidget;
class TProgresso;
class TSessao;

class TRelatoriosComissao : public QObject {
    Q_OBJECT
public:
    TRelatoriosComissao(TSessao& sessao, QWidget* janela);

    // "Representante" > "Por Carregamento".
    void PorCarregamento1Click(TProgresso* progresso = nullptr);
    // "Representante" > "Por Data": TFormComissaoData.
    void PorData1Click();
    // "Supervisor": TFormComissaoSupervisor.
    void Comissao2Click();
    // "Televendas p/ Representante".
    void TelevendaspRepresentante1Click(TProgresso* progresso = nullptr);

private:
    TSessao& sessao_;
    QWidget* janela_;
    TComando comando_;
    TQTVAppDataSet CS_ComissaoVendedor;
};
