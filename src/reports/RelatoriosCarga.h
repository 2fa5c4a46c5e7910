#pragma once
// The other load reports of the print menu and the payment-term tabs: the
// entries of chosen types (and their hand-over protocols), the customers of
// the load, the receivables by cost centre of the listed loads, the returns
// and goods of the returns tab, and the two payment-term tables. Each fills
// its table and a fixed template; the windows show the result, the tests
// export it.

#include "QTVAppDataSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TProgresso;
class TRelatorio;
class TVexoIBDatabase;
class TVexoIBQuery;

// ---- entries by type ----------------------------------------------------------

// The descriptions of the cached entry types ("seg09.data") of orders
// (escopo 'P'), in cache order; none when the cache is missing.
QStringList TiposDeLancamentoDePedido();
// The database's user names, for the protocol's recipient.
QStringList UsuariosDoBanco(TVexoIBQuery& qry);

void DefinirCamposTipos(TQTVAppDataSet& tabela);      // CS_Tipos
void DefinirCamposProtocolo(TQTVAppDataSet& tabela);  // CS_Protocolo

// Empties both tables and fills CS_Tipos with the entries of the load's
// orders whose type is one of `tipos`, by entry time and customer name.
// With `protocolar`, every entry with a type also goes to CS_Protocolo.
// CS_Tipos ends sorted by TIPO.
void PreencherTipos(TVexoIBQuery& qry, int carregamento, const QStringList& tipos, bool protocolar,
                    TQTVAppDataSet& CS_Tipos, TQTVAppDataSet& CS_Protocolo, TProgresso* progresso = nullptr);

// The origin of an entry's destination: "RECEBER", "PAGAR", or "OUTROS" for
// any other value (empty included), so no entry is handed over twice.
QString OrigemDoDestino(const QString& destino);

// One protocol per origin that has entries, in the order RECEBER, PAGAR,
// OUTROS, described "LANÇAMENTOS DE DOCUMENTOS/DINHEIRO:" + the load, to
// `para`. Returns the origins written.
QStringList GravarProtocolosTipos(TVexoIBQuery& qry, int carregamento, const QString& para,
                                  TQTVAppDataSet& CS_Protocolo);

// "Carregamento: N / driver"
QString SubtituloTipos(int carregamento, const QString& motorista);
void MontarRelatorioTipos(TRelatorio& relatorio, TQTVAppDataSet& CS_Tipos, const QString& subtitulo);

// ---- customers of the load ------------------------------------------------------

// One row per order of the load: CODIGO, NOME_RAZAO, CPF_CNPJ, RG_IE, NUMERO_NFE.
void AbrirClientesCarregamento(TVexoIBQuery& Qry_CadClientes, int carregamento);
void MontarRelatorioClientes(TRelatorio& relatorio, TQTVAppDataSet& Qry_CadClientes, int carregamento);

// ---- receivables by cost centre -----------------------------------------------------

// DESCRICAO, VALOR_RECEBER, VALOR_RECEBIDO, SALDO, VENCIDO; calculated
// DESCRICAO_AUX, PERC_RECEBIMENTO, PERC_ATRASO.
void DefinirCamposReceber(TQTVAppDataSet& tabela);

// The receivables of the listed loads due from `inicio` on, one row per cost
// centre, with the open ones overdue today of the same loads and centre
// whatever their due date. The cost-centre descriptions come from the support
// database (the receivables root of configuracoes). No loads: no rows. A
// centre with nothing to receive shows 0,00 percentages.
void CarregarReceber(TVexoIBQuery& qry, TVexoIBDatabase& suporte, const QList<int>& carregamentos, const QDate& inicio,
                     TQTVAppDataSet& Qry_Receber, TProgresso* progresso = nullptr);
// "CD: centre De: dd/mm/yyyy Até: dd/mm/yyyy"
QString SubtituloReceber(const QString& centro, const QDate& de, const QDate& ate);
void MontarRelatorioReceber(TRelatorio& relatorio, TQTVAppDataSet& Qry_Receber, const QString& subtitulo);

// ---- returns and goods ------------------------------------------------------------------

void DefinirCamposRelatorioDevolucoes(TQTVAppDataSet& tabela);  // CS_Relatorio

// From what the returns tab holds (its two queries, whatever load they were
// opened for): the returned products with their names, then the goods with
// their customer's name in Obs and Tipo "MERCADORIA"; sorted by Tipo.
void PreencherRelatorioDevolucoes(TVexoIBDatabase& host, TQTVAppDataSet& Qry_Devolucoes,
                                  TQTVAppDataSet& Qry_Mercadorias, TQTVAppDataSet& CS_Relatorio);
// usuario: the user of the host connection, under the right signature line.
void MontarRelatorioDevolucoes(TRelatorio& relatorio, TQTVAppDataSet& CS_Relatorio, int carregamento,
                               const QString& centro, const QString& usuario);

// ---- payment terms ----------------------------------------------------------------------

// The tabs' tables as they are; the title names `carregamento`.
void MontarRelatorioPrazos(TRelatorio& relatorio, TQTVAppDataSet& CS_Prazos, int carregamento);
void MontarRelatorioPrazosDocs(TRelatorio& relatorio, TQTVAppDataSet& CS_Prazos2, int carregamento);
