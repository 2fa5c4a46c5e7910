#pragma once
// Fills one distribution centre's database: master data, loads with their
// batches, orders, entries, returns and goods, and for the closed loads the
// ledger rows their closing would have written.

#include "CadastrosDemo.h"
#include "GeradorDemo.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QVector>

class TVexoIBDatabase;

namespace Demo {

struct TParametrosCentro {
    QString nome;
    int carregamentos = 0;
    int primeiroCarregamento = 1001;
    int primeiroLote = 10001;
    int primeiroPedido = 100001;
    bool principal = true;  // receives the entries posted to another branch
    quint64 semente = 1;
    QDate base;  // first arrival of the historical loads
    QDate hoje;  // dates the recent loads
    QVector<TClienteDemo> clientes;
};

// Rows written per table.
QMap<QString, int> GerarDadosCentro(TVexoIBDatabase& db, const TParametrosCentro& p, const TProgressoDemo& progresso);

}  // namespace Demo
