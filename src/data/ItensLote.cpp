/*
 * Builds the picker items for a load's batches from a query and turns a chosen item back into its
 * batch number; both directions rely on the number filling the first six characters.
 */
#include "ItensLote.h"

#include "Comando.h"
#include "Texto.h"
#include "VexoIBQuery.h"

QString ItemDoLote(const QString& numero, const QString& representante) {
    return CompletarTexto(QLatin1Char('0'), QStringLiteral("A"), numero, 6) + QLatin1Char('|') +
           CompletarTexto(QLatin1Char(' '), QStringLiteral("D"), representante, 30);
}

int LoteDoItem(const QString& item) {
    // An empty item gives 0, and "000123|..." is read as "0000123", which is 123 in base ten.
    return (QLatin1Char('0') + item.left(6)).toInt();
}

QStringList ItensDosLotes(TVexoIBQuery& q, int carregamento) {
    AbrirSQL(q,
             QStringLiteral("select lotes_mestre.numero, vendedores.nome from lotes_mestre, vendedores\n"
                            "where (lotes_mestre.cod_vendedor = vendedores.codigo)\n"
                            "  and (carregamento = :xcarregamento)"),
             {carregamento});
    QStringList itens;
    for (q.First(); !q.Eof(); q.Next()) itens << ItemDoLote(q.Fields(0).AsString(), q.Fields(1).AsString());
    return itens;
}
