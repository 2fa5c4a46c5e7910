#pragma once
// Painting prepared pages. The preview, the printer, the PDF and the page
// images all paint through TPintor, so they show the same page.

#include "RelatorioPreparado.h"

#include <QFont>
#include <QFontMetricsF>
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

    // Paints a page with its top-left corner at the painter's origin.
    void Pintar(int pagina);

private:
    void Texto(const TItemPreparado& item);
    void Linha(const TItemPreparado& item);
    QRectF Escalar(const QRectF& r) const;
    const QFont& Fonte(int indice);
    const QFontMetricsF& Metricas(int indice);
    // The painter's state changes only when an item needs another font or
    // pen: on a PDF every change is written into the page.
    void UsarFonte(int indice);
    void UsarCaneta(const QPen& caneta);

    const TRelatorioPreparado& relatorio_;
    QPainter& p_;
    double escala_;
    std::vector<std::optional<QFont>> fontes_;
    std::vector<std::optional<QFontMetricsF>> metricas_;
    int fonteAtual_ = -1;
    std::optional<QPen> canetaAtual_;
};

// Pages primeira..ultima (0-based, both included) onto a printer or a PDF
// writer, each page with its own sheet size and orientation.
void ImprimirPaginas(QPagedPaintDevice& dispositivo, const TRelatorioPreparado& relatorio, int primeira,
                     int ultima);

// One page as an image at the given resolution, on white.
QImage ImagemDaPagina(const TRelatorioPreparado& relatorio, int pagina, double dpi,
                      QImage::Format formato = QImage::Format_RGB32);
