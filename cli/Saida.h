#pragma once
// Writing in-memory tables to a terminal or as CSV, and progress on standard
// error.

#include "Progresso.h"
#include "QTVAppDataSet.h"

#include <QStringList>
#include <cstdio>

// The columns to print: field names, in order; empty means every visible
// field of the table.
void EscreverTabela(std::FILE* saida, TQTVAppDataSet& tabela, const QStringList& campos, bool csv);

// Progress as a line rewritten on standard error, only when it is a terminal.
class TProgressoTerminal : public TProgresso {
public:
    void Iniciar(int total, const QString& texto) override;
    void Avancar(int passos) override;
    void Terminar() override;

private:
    bool ativo_ = false;
    int total_ = 0;
    int feito_ = 0;
    int ultimoPercentual_ = -1;
};
