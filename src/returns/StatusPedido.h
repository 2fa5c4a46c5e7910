#pragma once
// Finding an order by its number or by its document code (coddh) with the
// orders that share the code's first 18 characters, and placing an order
// that is in no batch into one: automatically (status "LOTEANDO", "APTO",
// then the host's procedure criar_lote) or into a batch number typed by the
// user.

#include "QTVAppDataSet.h"

#include <QString>

class TProgresso;
class TVexoIBDatabase;

// The document codes of orders that belong together share this many
// leading characters.
constexpr int TAMANHO_RAIZ_CODDH = 18;

// CS_Pedido: PEDIDO, DATA, COD_VENDEDOR, NOME_VENDEDOR, STATUS, TOTAL,
// CARREGAMENTO ("load/batch", empty when in no batch), BAIXADO, CODDH.
void DefinirCamposStatusPedido(TQTVAppDataSet& tabela);

struct TBuscaPedido {
    bool encontrado = false;
    QString nomeCliente;  // of the last row read
};

// The search of "Pedido/Cód DH:". A text shorter than 18 characters is an
// order number: the orders shown are those whose coddh starts with that
// order's first 18 characters of coddh, or the order alone when its coddh is
// shorter. 18 characters or more search by document code directly. An empty
// text, or a number no order has, finds nothing.
TBuscaPedido BuscarPedido(TVexoIBDatabase& db, const QString& texto, TQTVAppDataSet& destino,
                          TProgresso* progresso = nullptr);

// "Adicionar em Lote" is offered for the current row when the order is not
// settled and its CARREGAMENTO has no digit (it is in no batch).
bool PodeAdicionarEmLote(const TQTVAppDataSet& pedidos);

// The three committed statements of "Automático".
void AdicionarEmLoteAutomatico(TVexoIBDatabase& db, int pedido);

// "Manual" with the user's answer: the batch is its digits. Returns the
// notice that refuses it ("Número do lote não reconhecido", "Lote baixado ou
// não encontrado"), or empty once the order is linked to the batch as
// "VENDA" and the batch's total_pedidos recomputed.
QString AdicionarEmLoteManual(TVexoIBDatabase& db, int pedido, const QString& resposta);
