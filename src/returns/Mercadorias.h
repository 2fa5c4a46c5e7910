#pragma once
// Goods a customer handed back in a batch (lotes_mercadoria): the batch
// chooser's items, the goods window's in-memory copy of one batch, its total,
// the addition of a row from the input fields, and "Aplicar", which replaces
// the batch's lines as a whole.

#include "ItensLote.h"
#include "QTVAppDataSet.h"

#include <QString>
#include <QStringList>

class TProgresso;
class TVexoIBDatabase;

// One item per batch of the load: the batch number padded with "0" to 6
// digits, "|", the representative's name padded with blanks to 30; sorted,
// so in batch order.
QStringList ItensLotes(TVexoIBDatabase& db, int carregamento);

// CS_Mercadorias: Cod_Cliente, Descricao, Quantidade, Valor_Unitario and the
// calculated Total.
void DefinirCamposMercadorias(TQTVAppDataSet& tabela);

// The batch's stored lines, as the database keeps them, first row current.
void CarregarMercadoriasDoLote(TVexoIBDatabase& db, int lote, TQTVAppDataSet& destino);

// Σ Quantidade × Valor_Unitario over every row.
double TotalMercadorias(const TQTVAppDataSet& tabela);

// The customer's name for the code typed (empty text counts as 0); empty
// when there is no such customer.
QString NomeCliente(TVexoIBDatabase& db, const QString& codigo);

// Appends a row from the input fields: the customer code (empty counts as
// 0), the description, the quantity, the unit value. Returns the notice that
// stops the addition when the quantity is empty or not a whole number (the
// row is not added); empty when the row was added.
QString AdicionarMercadoria(TQTVAppDataSet& tabela, const QString& cliente, const QString& descricao,
                            const QString& quantidade, double valor);

// "Aplicar": deletes the batch's lines, then inserts every row of the table
// in table order, each statement committed on its own.
void GravarMercadorias(TVexoIBDatabase& db, int lote, const TQTVAppDataSet& tabela, TProgresso* progresso = nullptr);
