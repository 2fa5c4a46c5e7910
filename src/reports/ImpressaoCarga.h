#pragma once
// TRelatoriosCarga: the main window's load reports, behind its print menu
// and the payment-term tabs' "Imprimir" buttons. It keeps the tables behind
// the reports (CS_Espelho, CS_Tipos, CS_Protocolo, Qry_CadClientes,
// Qry_Receber, CS_Relatorio) as its named children, with the rows of the last
// run, and shows each report in the preview over the window it was given.

#include "Comando.h"
#include "QTVAppDataSet.h"
#include "Relatorio.h"

#include <QDate>
#include <QObject>

class QWidget;
class TProgresso;
class TSessao;

class TRelatoriosCarga : public QObject {
    Q_OBJECT
public:
    // janela: the main window (the reports' parent); the session gives the
    // load list, the connections and the chosen centre.
    TRelatoriosCarga(TSessao& sessao, QWidget* janela);
    ~TRelatoriosCarga() override;

    // The mirror of the list's current load ("Espelho do Lote").
    void Espelho1Click(TProgresso* progresso = nullptr);
    // Entries by type, through TFormRelatorioTipos, with the protocols.
    void Tipos1Click(TProgresso* progresso = nullptr);
    void ClientesdoCarregamento1Click();
    // Every load of the list, receivables due from the list's start date.
    void Receber1Click(const QDate& data1, const QDate& data2, TProgresso* progresso = nullptr);
    // What the returns tab holds, titled with the list's current load.
    void Devolues2Click(TQTVAppDataSet& Qry_Devolucoes, TQTVAppDataSet& Qry_Mercadorias);
    void BtImprimirPRazosClick(TQTVAppDataSet& CS_Prazos);
    void BtImprimirPrazos2Click(TQTVAppDataSet& CS_Prazos2);

private:
    void Mostrar(const TRelatorio& relatorio);

    TSessao& sessao_;
    QWidget* janela_;
    TComando comando_;
    TComando clientes_;
    TQTVAppDataSet CS_Espelho;
    TQTVAppDataSet CS_Tipos;
    TQTVAppDataSet CS_Protocolo;
    TQTVAppDataSet Qry_Receber;
    TQTVAppDataSet CS_Relatorio;
};
