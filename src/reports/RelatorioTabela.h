#pragma once
// The run-time report of any in-memory table, built from a list of columns,
// and the load list's subtitle and export. No widgets: the command-line tool
// prints through here as the windows do (ImprimirTabela.h turns a grid into
// the column list).

#include <QFont>
#include <QString>

#include <utility>
#include <vector>

class QDate;
class TQTVAppDataSet;
class TRelatorio;

// The name the table is bound under, in the run-time report and in every
// model saved from it.
extern const char* const ALIAS_TABELA;  // "QryReport"

// One printed column: its field (empty: a column with no field behind it),
// heading, width in the layout's pixels and horizontal alignment.
struct TColunaImpressa {
    QString Campo;
    QString Titulo;
    double Largura = 0;
    Qt::Alignment Alinhamento = Qt::AlignLeft;
};

// Every field of the table, in field order: its caption, 6 pixels a
// character of its size (60 for fields without one) and its alignment.
std::vector<TColunaImpressa> ColunasDaTabela(const TQTVAppDataSet& tabela);

// The named fields, in order, with their captions and alignments, as a grid
// at `fonte` shows them: a layout's width (drawn for the design font) scaled
// to `fonte`, or for a width of 0 the field's default width (LarguraDaColuna).
std::vector<TColunaImpressa> ColunasDosCampos(const TQTVAppDataSet& tabela,
                                              const std::vector<std::pair<QString, int>>& campos,
                                              const QFont& fonte = QFont());

// Attaches the standard export filters: text, HTML, spreadsheet, PDF, TIFF,
// JPEG, bitmap, RTF and XML, and CSV and PNG besides.
void AdicionarExportacoes(TRelatorio& relatorio);

// Builds the run-time report of a table: Letter landscape, the title and
// subtitle centred in the page header over the column headings, one data
// line per row, "Página [Page#]" and "Emitido em [<Date>] [<Time>]" in the
// page footer, the columns left to right.
void MontarRelatorioTabela(TRelatorio& relatorio, const QString& titulo, const QString& subtitulo,
                           TQTVAppDataSet& tabela, const std::vector<TColunaImpressa>& colunas);

// The same report written to a file without any window: the format by the
// file's extension (pdf, xlsx, and the other filters' extensions) unless
// formato names one; a model file, when given, is loaded over it first.
// ERelatorio for an unknown format or a failed write.
void ExportarTabela(const QString& titulo, const QString& subtitulo, TQTVAppDataSet& tabela,
                    const std::vector<TColunaImpressa>& colunas, const QString& arquivo,
                    const QString& formato = QString(), const QString& modelo = QString());

// ---- the load list ------------------------------------------------------------

// "Data Chegada: dd/mm/yyyy até dd/mm/yyyy - Status: PREST"
QString SubtituloCarregamentos(const QDate& data1, const QDate& data2, const QString& status);

// titulo: the main window's caption; data1, data2, status: the list filter.
void ExportarCarregamentos(const QString& titulo, const QDate& data1, const QDate& data2, const QString& status,
                           TQTVAppDataSet& carregamentos, const std::vector<TColunaImpressa>& colunas,
                           const QString& arquivo, const QString& formato = QString());
