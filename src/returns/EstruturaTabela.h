#pragma once
// The structure of the in-memory tables of the returns, goods and order-status
// windows from a short list of fields, as their data models list them.

#include "CamposTabela.h"
#include "QTVAppDataSet.h"

#include <vector>

namespace devolucoes {

// The tables are built with the shared structure of src/data.
using ::CriarTabela;
using ::GravarTexto;
using ::TCampoTabela;

// A field name written as a plain literal.
QString Campo(const char* nome);

}  // namespace devolucoes
