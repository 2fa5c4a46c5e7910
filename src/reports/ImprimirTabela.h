#pragma once
// Printing any in-memory table or grid as it is shown, and the load list's
// three print-menu operations built on it.
//
// The window's print-menu handlers:
//     Imprimir1Click:            ImprimirCarregamentos(TOperacaoModelo::Imprimir, windowTitle(), Data1->Data(),
//                                                      Data2->Data(), CStatus->currentText(), CS_Carregamentos,
//                                                      Grade1);
//     EditarModelo1Click:        the same with TOperacaoModelo::EditarModelo
//     AbriraPartirdeModelo1Click: the same with TOperacaoModelo::AbrirModelo
// The command-line tool, which has no grid, prints through RelatorioTabela.h
// with the list's column list.

#include "RelatorioTabela.h"

#include <QString>

class QDate;
class TGradeDados;
class TQTVAppDataSet;
class TRelatorio;

// The grid's visible columns left to right: title, width (as shown, or the
// grid's default for the column) and alignment.
std::vector<TColunaImpressa> ColunasDaGrade(const TGradeDados& grade);

// Builds the run-time report of a table: Letter landscape, the title and
// subtitle centred in the page header over the column headings, one data
// line per row, "Página [Page#]" and "Emitido em [<Date>] [<Time>]" in the
// page footer. The columns are the grid's visible columns left to right
// (title, width, alignment), or without a grid every field of the table.
void MontarRelatorioTabela(TRelatorio& relatorio, const QString& titulo, const QString& subtitulo,
                           TQTVAppDataSet& tabela, const TGradeDados* grade);

// Builds that report, then: with projetar, opens the designer on it (and
// prints nothing); otherwise loads the model file over it when one is given,
// prepares it and shows the preview. The report is discarded afterwards.
// Errors (a model that does not load, an expression of a model that does
// not evaluate) propagate as ERelatorio.
void ImprimirTabela(const QString& titulo, const QString& subtitulo, TQTVAppDataSet& tabela, bool projetar,
                    const QString& modelo, TGradeDados* grade);

// The same report written to a file without any window: the format by the
// file's extension (pdf, xlsx, and the other filters' extensions) unless
// formato names one. ERelatorio for an unknown format or a failed write.
void ExportarTabela(const QString& titulo, const QString& subtitulo, TQTVAppDataSet& tabela, TGradeDados* grade,
                    const QString& arquivo, const QString& formato = QString(), const QString& modelo = QString());

// ---- the load list ------------------------------------------------------------

enum class TOperacaoModelo {
    Imprimir,      // "Imprimir": preview
    EditarModelo,  // "Editar Modelo": designer, nothing printed
    AbrirModelo,   // "Abrir a Partir de Modelo": asks for a ".fr3" file, then preview
};

// titulo: the main window's caption; data1, data2, status: the list filter.
void ImprimirCarregamentos(TOperacaoModelo operacao, const QString& titulo, const QDate& data1, const QDate& data2,
                           const QString& status, TQTVAppDataSet& carregamentos, TGradeDados* grade);
void ExportarCarregamentos(const QString& titulo, const QDate& data1, const QDate& data2, const QString& status,
                           TQTVAppDataSet& carregamentos, TGradeDados* grade, const QString& arquivo,
                           const QString& formato = QString());
