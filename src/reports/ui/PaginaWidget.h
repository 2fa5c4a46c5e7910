#pragma once
// One prepared page on the screen, as it prints, at a zoom factor: the
// preview's page and the designer's canvas and live preview.

#include "RelatorioPreparado.h"

#include <QWidget>

class TPaginaWidget : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaWidget(QWidget* parent = nullptr);

    // The report is not copied: it must outlive the widget or be replaced.
    void SetRelatorio(const TRelatorioPreparado* relatorio);
    void SetPagina(int pagina);
    int Pagina() const { return pagina_; }
    void SetZoom(double zoom);  // 1 = the sheet's real size
    double Zoom() const { return zoom_; }
    // A rectangle (report pixels) drawn over the page: the text found, the
    // object selected. An empty rectangle draws nothing.
    void SetDestaque(const QRectF& area);
    QRectF Destaque() const { return destaque_; }

    // Screen pixels per report pixel at the current zoom.
    double Escala() const;
    QSize sizeHint() const override;

signals:
    // Mouse events in report pixels from the sheet's corner.
    void Pressionado(QPointF ponto);
    void Arrastado(QPointF ponto);
    void Solto(QPointF ponto);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    QPointF NoRelatorio(const QPointF& tela) const;

    const TRelatorioPreparado* relatorio_ = nullptr;
    int pagina_ = 0;
    double zoom_ = 1;
    QRectF destaque_;
    bool arrastando_ = false;
};
