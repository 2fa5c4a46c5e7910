#pragma once
// The two printouts of the general entries window, filled from the templates
// kept with the window (resources ":/relatorios/recibo.xml" and
// ":/relatorios/despesas_gerais.xml"): the receipt of one entry and the
// protocol "Despesas Gerais" of the load's general entries, signed by the
// driver.

#include <QString>

class TQTVAppDataSet;
class TRelatorio;

// The alias the protocol reads the list under.
extern const char* const ALIAS_PREST;  // "Qry_Prest"

// "A importância de: 1.234,50 (Um Mil, ... Reais e Cinquenta Centavos)".
QString TextoImportancia(double valor);

// The receipt: the amount with its words, "Referente a: " and the
// description, "Ass: " and the user on the left signature line.
void MontarRecibo(TRelatorio& relatorio, double valor, const QString& descricao, const QString& usuario);

// The protocol over the rows of `prest` (the list the window shows):
// "Carregamento: N - MOTORISTA" under the title, `linhaTotal` (the window's
// "Total: ... / Troco do Vale: ..." line) in the summary.
void MontarProtocoloDespesas(TRelatorio& relatorio, int carregamento, const QString& motorista,
                             const QString& linhaTotal, TQTVAppDataSet& prest);
