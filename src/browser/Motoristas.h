#pragma once
// The drivers of the load list's filter: who can be chosen, and what the
// filter button shows after a choice.

#include <QString>
#include <QStringList>

class TVexoIBQuery;

// The active drivers' names, in name order.
QStringList MotoristasAtivos(TVexoIBQuery& qry);

// What the filter button shows after a choice: its caption and its hint (the
// names for the search, or "TODOS").
struct TEscolhaMotoristas {
    bool todos = true;
    QStringList nomes;
    QString Legenda() const { return todos ? QStringLiteral("TODOS") : QStringLiteral("SELEÇÃO"); }
    QString Dica() const { return todos ? QStringLiteral("TODOS") : nomes.join(QLatin1Char(';')); }
};
