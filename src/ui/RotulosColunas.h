#pragma once
// TRotulosColunas: a strip above a grid whose labels each stand over one
// column of the grid, right-aligned to it, and follow the column when it is
// resized, moved or scrolled. Totals placed this way say which column they
// add up.

#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class TGradeDados;

class TRotulosColunas : public QWidget {
    Q_OBJECT
public:
    TRotulosColunas(TGradeDados* grade, QWidget* pai);
    // The label goes into the strip, over the column of the field.
    void Adicionar(QLabel* rotulo, const QString& campo);
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void Posicionar();
    TGradeDados* grade_;
    QVector<QPair<QLabel*, QString>> rotulos_;
};
