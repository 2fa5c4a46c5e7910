/*
 * Gathers rows as plain value vectors, with a hash from key to position so that a repeated key
 * lands on the line it already has. The field names and sizes are copied from the table at
 * construction; Indice turns a name into the column index that Texto and the two sums take. No
 * table changes until Gravar.
 */
#include "Mescla.h"

#include "Erros.h"

TMesclaPorChave::TMesclaPorChave(const TQTVAppDataSet& destino) {
    for (int i = 0; i < destino.FieldCount(); ++i) {
        nomes_ << destino.Fields(i).FieldName();
        tamanhos_ << destino.Fields(i).Size();
    }
}

int TMesclaPorChave::Indice(const char* campo) const {
    const QLatin1String nome(campo);
    int i = 0;
    while (i < nomes_.size() && nomes_.at(i).compare(nome, Qt::CaseInsensitive) != 0) ++i;
    if (i == nomes_.size()) throw EDatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(QLatin1String(campo)));
    return i;
}

// The hash holds a position, not a pointer, since a new line can make the vector reallocate. For
// the same reason a returned reference holds only until the next new key.
QVector<QVariant>& TMesclaPorChave::Linha(const QString& chave, bool* nova) {
    auto achado = posicao_.find(chave);
    const bool criar = achado == posicao_.end();
    if (criar) {
        linhas_.emplace_back(nomes_.size());
        achado = posicao_.insert(chave, int(linhas_.size()) - 1);
    }
    if (nova) *nova = criar;
    return linhas_[size_t(*achado)];
}

void TMesclaPorChave::Texto(QVector<QVariant>& linha, int campo, const QString& texto) const {
    const int tamanho = tamanhos_.at(campo);
    // With size 5 "ABCDEFG" becomes "ABCDE"; size 0 means no limit.
    linha[campo] = tamanho > 0 ? texto.left(tamanho) : texto;
}

void TMesclaPorChave::Somar(QVector<QVariant>& linha, int campo, double valor) {
    const QVariant& atual = linha.at(campo);
    linha[campo] = (atual.isValid() && !atual.isNull() ? atual.toDouble() : 0.0) + valor;
}

void TMesclaPorChave::SomarInteiro(QVector<QVariant>& linha, int campo, int valor) {
    const QVariant& atual = linha.at(campo);
    linha[campo] = (atual.isValid() && !atual.isNull() ? atual.toInt() : 0) + valor;
}

void TMesclaPorChave::Gravar(TQTVAppDataSet& destino) const {
    destino.Close();
    destino.EmptyDataSet();
    for (const QVector<QVariant>& l : linhas_) destino.AppendRecord(l);
    destino.Open();
    destino.First();
}
