#include "RotulosColunas.h"

#include "GradeDados.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

TRotulosColunas::TRotulosColunas(TGradeDados* grade, QWidget* pai) : QWidget(pai), grade_(grade) {
    QHeaderView* cabecalho = grade_->horizontalHeader();
    connect(cabecalho, &QHeaderView::sectionResized, this, &TRotulosColunas::Posicionar);
    connect(cabecalho, &QHeaderView::sectionMoved, this, &TRotulosColunas::Posicionar);
    connect(cabecalho, &QHeaderView::geometriesChanged, this, &TRotulosColunas::Posicionar);
    connect(grade_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TRotulosColunas::Posicionar);
    connect(grade_->Modelo(), &QAbstractItemModel::modelReset, this, &TRotulosColunas::Posicionar);
}

void TRotulosColunas::Adicionar(QLabel* rotulo, const QString& campo) {
    rotulo->setParent(this);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rotulos_.append({rotulo, campo});
    Posicionar();
}

QSize TRotulosColunas::sizeHint() const {
    return QSize(100, fontMetrics().height() + 6);
}

void TRotulosColunas::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    Posicionar();
}

void TRotulosColunas::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    // The grid lays its header out after it is shown.
    QTimer::singleShot(0, this, &TRotulosColunas::Posicionar);
}

void TRotulosColunas::Posicionar() {
    const QHeaderView* cabecalho = grade_->horizontalHeader();
    // The grid's viewport starts after its frame; the strip starts where the
    // grid does.
    const int origem = grade_->mapTo(parentWidget(), grade_->viewport()->pos()).x() - x();
    for (const auto& [rotulo, campo] : rotulos_) {
        int coluna = -1;
        for (int i = 0; i < grade_->NumeroDeColunas(); ++i)
            if (grade_->Coluna(i).FieldName.compare(campo, Qt::CaseInsensitive) == 0) coluna = i;
        if (coluna < 0 || cabecalho->isSectionHidden(coluna)) {
            rotulo->hide();
            continue;
        }
        const int esquerda = origem + cabecalho->sectionViewportPosition(coluna);
        rotulo->setGeometry(esquerda, 0, cabecalho->sectionSize(coluna) - 4, height());
        rotulo->show();
    }
}
