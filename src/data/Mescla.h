#pragma once
// Merging rows into one per key. Loaders read grouped rows from the database
// and fold several of them into one line of an in-memory table (a load whose
// batches differ in a grouped column, a customer whose documents differ only
// in punctuation, a representative with orders in several batches). The
// lines are gathered here, found through a hash, in the order their key first
// appeared, and written to the table once at the end: merging stays linear in
// the number of rows, and a grid showing the table rereads it once.

#include "QTVAppDataSet.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <vector>

class TMesclaPorChave {
public:
    // The lines take the structure of `destino` (its fields, calculated ones
    // included, and their sizes).
    explicit TMesclaPorChave(const TQTVAppDataSet& destino);

    // The index of a field of the structure; an unknown name raises
    // EDatabaseError, as FieldByName does.
    int Indice(const char* campo) const;

    // The line of `chave`, a new one with every value null on the key's first
    // appearance (then *nova is true).
    QVector<QVariant>& Linha(const QString& chave, bool* nova = nullptr);
    QVector<QVariant>& Linha(int chave, bool* nova = nullptr) { return Linha(QString::number(chave), nova); }

    // Writes a text cut to the field's size, as a fixed-size column keeps it.
    void Texto(QVector<QVariant>& linha, int campo, const QString& texto) const;
    // Adds to an amount or a count; a null one counts as 0.
    static void Somar(QVector<QVariant>& linha, int campo, double valor);
    static void SomarInteiro(QVector<QVariant>& linha, int campo, int valor);

    const std::vector<QVector<QVariant>>& Linhas() const { return linhas_; }
    // For a second pass that fills figures read later, key by key.
    std::vector<QVector<QVariant>>& Linhas() { return linhas_; }

    // Replaces the rows of `destino` with the lines, in order; the table ends
    // open on its first row. Its fields and settings (visible columns, sort
    // order) stay as they are.
    void Gravar(TQTVAppDataSet& destino) const;

private:
    QStringList nomes_;
    QVector<int> tamanhos_;
    std::vector<QVector<QVariant>> linhas_;
    QHash<QString, int> posicao_;
};
