#pragma once
// Painting prepared pages. The preview, the printer, the PDF and the page
// images all paint through TPintor, so they show the same page.

#include "RelatorioPreparado.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPen>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

class TPintor {
public:
    // escala: device pixels per report pixel (a 300 dpi image: 300 / 96).
    TPintor(const TRelatorioPreparado& relatorio, QPainter& painter, double escala);

    // Paints a page with its top-left corner at the painter's origin. One
    // painter may paint several pages: what it measured stays known.
    void Pintar(int pagina);

private:
    void Texto(const TItemPreparado& item);
    void Linha(const TItemPreparado& item);
    QRectF Escalar(const QRectF& r) const;
    const QFont& Fonte(int indice);
    const QFontMetricsF& Metricas(int indice);
    // The width of a one-line text in a font, measured once: a table repeats
    // the same names, dates and statuses on every page.
    double Largura(int fonte, const QString& texto);
    // Draws a text cut at the edges of r.
    void TextoCortado(const QRectF& r, const QPointF& ponto, const QString& texto);
    // The painter's state changes only when an item needs another font or
    // pen: on a PDF every change is written into the page.
    void UsarFonte(int indice);
    void UsarCaneta(const QPen& caneta);

    const TRelatorioPreparado& relatorio_;
    QPainter& p_;
    double escala_;
    std::vector<std::optional<QFont>> fontes_;
    std::vector<std::optional<QFontMetricsF>> metricas_;
    std::vector<QHash<QString, double>> larguras_;
    // The painter came without a clip of its own (a PDF, an image): a cut
    // text sets its clip and drops it again, without saving the whole state.
    bool semCorteExterno_ = true;
    int fonteAtual_ = -1;
    std::optional<QPen> canetaAtual_;
};

// Pages primeira..ultima (0-based, both included) onto a printer or a PDF
// writer, each page with its own sheet size and orientation.
void ImprimirPaginas(QPagedPaintDevice& dispositivo, const TRelatorioPreparado& relatorio, int primeira, int ultima);

// One page as an image at the given resolution, on white.
QImage ImagemDaPagina(const TRelatorioPreparado& relatorio, int pagina, double dpi,
                      QImage::Format formato = QImage::Format_RGB32);
