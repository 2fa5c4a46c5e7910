#pragma once
// The values of a load that are known for the load as a whole but stored per
// batch (the travel advance, the fuel litres), and loading the bills already
// issued for the load. Each is one statement, committed at once; the database
// divides the value by the load's number of batches, in floating point, so
// the batches add up to the value given.

class TVexoIBQuery;

// Sets vale_viagem of every batch of the load to valor / batches.
int GravarValeViagem(TVexoIBQuery& q, int carregamento, double valor);
// Sets litros_combustiveis of every batch of the load to litros / batches.
int GravarLitrosCombustiveis(TVexoIBQuery& q, int carregamento, double litros);
// Runs the host's p_lanca_doc_prest for the load, keeping the bills already
// loaded ("NÃO").
void CarregarDuplicatasEmitidas(TVexoIBQuery& q, int carregamento);
