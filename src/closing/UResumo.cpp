/*
 * Builds a small display dialog from a summary that was already worked out: the constructor
 * formats the amounts once into bold, right-aligned labels, stacks them in three form blocks, and
 * refreshes nothing afterwards.
 */
#include "UResumo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ComportamentoDialogo.h"
#include "Formatacao.h"
#include "Nomear.h"

namespace {

// The label is a child of `pai`, so Qt deletes it together with the dialog. Leaving out `cor`
// keeps the normal text colour, because a default QColor is invalid and the style sheet is then
// skipped.
QLabel* Valor(QWidget* pai, const char* nome, double valor, const QColor& cor = QColor()) {
    auto* l = Nomear(new QLabel(FormatarMoeda(valor), pai), nome);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (cor.isValid()) l->setStyleSheet(QStringLiteral("color: %1").arg(cor.name()));
    return l;
}

}  // namespace

TFormResumo::TFormResumo(const TResumoFinalizacao& r, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormResumo"));
    setWindowTitle(QStringLiteral("Resumo de Finalização"));
    // Adds to the flags already set rather than replacing them, so the dialog keeps the window
    // hints QDialog gave it.
    setWindowFlags(windowFlags() | Qt::Tool);
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    LReceber = Valor(this, "LReceber", r.Receber);
    LPagar = Valor(this, "LPagar", r.Pagar);
    form->addRow(QStringLiteral("Contas a Receber:"), LReceber);
    form->addRow(QStringLiteral("Contas a Pagar:"), LPagar);
    l->addLayout(form);
    auto* movimento = Nomear(new QGroupBox(QStringLiteral("Movimento:"), this), "GMovimento");
    auto* fm = new QFormLayout(movimento);
    LCredito = Valor(movimento, "LCredito", r.Credito, QColor(Qt::blue));
    LDebito = Valor(movimento, "LDebito", r.Debito, QColor(Qt::red));
    fm->addRow(QStringLiteral("Crédito:"), LCredito);
    fm->addRow(QStringLiteral("Débito:"), LDebito);
    l->addWidget(movimento);
    auto* resto = new QFormLayout;
    LCustos = Valor(this, "LCustos", r.Custos);
    LComissoes = Valor(this, "LComissoes", r.Comissoes);
    LProlabores = Valor(this, "LProlabores", r.Prolabores);
    resto->addRow(QStringLiteral("Custos/Pedidos:"), LCustos);
    resto->addRow(QStringLiteral("Comissões:"), LComissoes);
    resto->addRow(QStringLiteral("Prolabores:"), LProlabores);
    l->addLayout(resto);
    BtOK = CriarBotao(this, "BtOK", QStringLiteral("OK"));
    l->addWidget(BtOK, 0, Qt::AlignHCenter);
    // Closes the dialog with the result QDialog::Accepted, which a caller using exec() gets back.
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    ConfigurarDialogo(this);
    resize(300, 260);
}
