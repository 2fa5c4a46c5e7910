#pragma once
// Bulk inserts for the demo: one query per table whose text never changes,
// so each row only sets parameter values and executes. All inserters of a
// database share one transaction, committed every few thousand rows and at
// the end, which keeps large demos (tens of thousands of loads) fast.

#include "VexoIBDatabase.h"
#include "VexoIBQuery.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>

namespace Demo {

class TGravacao {
public:
    explicit TGravacao(TVexoIBDatabase& db, int linhasPorCommit = 5000);
    TVexoIBDatabase& Banco() { return db_; }
    TVexoIBTransaction& Transacao() { return tr_; }
    // Counts a row written; commits when the batch is full.
    void Contar(const QString& tabela);
    void Concluir();  // commits what is pending
    const QMap<QString, int>& Linhas() const { return linhas_; }

private:
    TVexoIBDatabase& db_;
    TVexoIBTransaction tr_;
    int linhasPorCommit_;
    int pendentes_ = 0;
    QMap<QString, int> linhas_;
};

class TInsersor {
public:
    TInsersor(TGravacao& gravacao, const QString& tabela, const QStringList& colunas);
    // One row, values in the order of the columns; an invalid QVariant is null.
    void Gravar(std::initializer_list<QVariant> valores);
    void Gravar(const QVector<QVariant>& valores);

private:
    TGravacao& gravacao_;
    QString tabela_;
    int colunas_;
    std::unique_ptr<TVexoIBQuery> query_;
};

}  // namespace Demo
