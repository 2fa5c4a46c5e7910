#pragma once
// A table as a spreadsheet, cell by cell from its fields rather than from a
// printed page: the title and subtitle, the headings, one row per record, one
// column per printed column and nothing else, each as wide as the grid shows
// it. Amounts are numbers rounded to their mask's decimals with a
// "#,##0.00"-style format, dates are dates, integers integers.

#include "RelatorioTabela.h"

class TQTVAppDataSet;

// ERelatorio when the file cannot be written.
void EscreverPlanilhaTabela(const QString& titulo, const QString& subtitulo, TQTVAppDataSet& tabela,
                            const std::vector<TColunaImpressa>& colunas, const QString& arquivo);

// The decimals a display mask shows ("#,###,###,##0.00": 2; "0": 0; none: -1).
int DecimaisDaMascara(const QString& mascara);
