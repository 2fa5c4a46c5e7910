#pragma once
// The structure of an in-memory table from a short list of fields, as the
// windows' data models list them, and the one rule for a text written into a
// fixed-size field.

#include "QTVAppDataSet.h"

#include <vector>

struct TCampoTabela {
    const char* nome;
    TFieldType tipo;
    int tamanho;                    // characters for texts, 0 otherwise
    const char* rotulo;             // UTF-8 caption; nullptr: the name
    const char* mascara = nullptr;  // display mask; nullptr: none
    bool visivel = true;
    bool calculado = false;
};

// Closes the table, replaces its fields with these, installs the calculation
// of the calculated ones and opens it empty.
void CriarTabela(TQTVAppDataSet& tabela, const std::vector<TCampoTabela>& campos,
                 TQTVAppDataSet::TCalcFields calcular = {});

// A text cut to its field's size, as the column keeps it.
void GravarTexto(TField& campo, const QString& texto);
