#pragma once
// Export filters: each writes a prepared report to a file of one kind. A
// report carries the filters its preview offers (TRelatorio::Filtros);
// AdicionarExportacoes attaches the module's standard set.
//
//   PDF       vector pages with the fonts embedded: the text can be selected
//             and searched
//   planilha  .xlsx (libxlsxwriter): one row per printed line, numbers and
//             dates as values with their display format
//   XML       the same table as an XML spreadsheet (Excel 2003 format)
//   HTML      the pages as positioned blocks, as they print
//   texto     plain text, the lines laid out in columns; pages separated by
//             a form feed
//   CSV       one line per printed line, cells separated by ";"
//   RTF       one paragraph per printed line, cells on tab stops
//   imagens   PNG, JPEG, BMP, TIFF: one file per page; with several pages
//             the page number goes before the extension ("lista_2.png")
//
// Every filter raises ERelatorio when it cannot write its file.

#include "RelatorioPreparado.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFiltroExportacao {
public:
    virtual ~TFiltroExportacao() = default;
    virtual QString Descricao() const = 0;  // the menu item: "Arquivo PDF"
    virtual QString Extensao() const = 0;   // "pdf"
    virtual QStringList OutrasExtensoes() const { return {}; }
    // The file dialog's filter: "Arquivo PDF (*.pdf)".
    QString FiltroDialogo() const;
    virtual void Exportar(const TRelatorioPreparado& relatorio, const QString& arquivo) const = 0;
};

using TFiltro = std::shared_ptr<const TFiltroExportacao>;

TFiltro FiltroPDF();
TFiltro FiltroPlanilha();
TFiltro FiltroXML();
TFiltro FiltroHTML();
TFiltro FiltroTexto();
TFiltro FiltroCSV();
TFiltro FiltroRTF();

enum class TFormatoImagem { PNG, JPEG, BMP, TIFF };
// dpi: the resolution of the page images.
TFiltro FiltroImagem(TFormatoImagem formato, double dpi = 150);

// The files an image export writes for a report of this many pages.
QStringList ArquivosDasPaginas(const QString& arquivo, int paginas);
