#include "CodigosArvore.h"

#include "Progresso.h"
#include "QTVAppDataSet.h"

#include <utility>

int NivelCodigo(const QString& codigo) {
    return 1 + int(codigo.count(QLatin1Char('.')));
}

namespace {

// Code and description, in the order of the table that built the list.
std::vector<std::pair<QString, QString>>& ListaCodigos() {
    static std::vector<std::pair<QString, QString>> lista;
    return lista;
}

QString TextoDoNo(TQTVAppDataSet& tabela) {
    return tabela.FieldByName(QStringLiteral("CODIGO")).AsString() + QStringLiteral(" - ") +
           tabela.FieldByName(QStringLiteral("DESCRICAO")).AsString();
}

// The tree is built over indexes into one flat list: a node's place among its
// siblings moves when a level-1 code goes in front, and indexes, unlike
// pointers into the children vectors, stay valid.
struct NoPlano {
    QString texto;
    std::vector<int> filhos;
};

NoCodigo Materializar(const std::vector<NoPlano>& nos, int i) {
    NoCodigo no;
    no.texto = nos[size_t(i)].texto;
    no.filhos.reserve(nos[size_t(i)].filhos.size());
    for (int f : nos[size_t(i)].filhos) no.filhos.push_back(Materializar(nos, f));
    return no;
}

constexpr int NIVEL_MAXIMO = 12;

}  // namespace

void MontarListaCodigos(TQTVAppDataSet& tabela, TProgresso* progresso) {
    std::vector<std::pair<QString, QString>> nova;
    TProgressoEscopo passos(progresso, tabela.RecordCount());
    for (tabela.First(); !tabela.Eof(); tabela.Next()) {
        nova.emplace_back(tabela.FieldByName(QStringLiteral("CODIGO")).AsString(),
                          tabela.FieldByName(QStringLiteral("DESCRICAO")).AsString());
        passos.Avancar();
    }
    ListaCodigos() = std::move(nova);
}

QString DescricaoDoCodigo(const QString& codigo) {
    for (const auto& [c, descricao] : ListaCodigos())
        if (c == codigo) return descricao.isEmpty() ? codigo : descricao;
    return codigo;
}

std::vector<NoCodigo> ArvoreCodigos(const QString& raiz, TQTVAppDataSet& tabela, TProgresso* progresso) {
    std::vector<NoPlano> nos;
    std::vector<int> topo;
    // ultimo[n]: the most recent node of level n, -1 while there is none.
    int ultimo[NIVEL_MAXIMO + 1];
    for (int& u : ultimo) u = -1;

    int noRaiz = -1;
    if (!raiz.isEmpty()) {
        nos.push_back({raiz, {}});
        noRaiz = 0;
        topo.push_back(noRaiz);
    }

    TProgressoEscopo passos(progresso, tabela.RecordCount());
    for (tabela.First(); !tabela.Eof(); tabela.Next()) {
        passos.Avancar();
        const int nivel = NivelCodigo(tabela.FieldByName(QStringLiteral("CODIGO")).AsString());
        if (nivel > NIVEL_MAXIMO) continue;
        const int novo = int(nos.size());
        nos.push_back({TextoDoNo(tabela), {}});
        if (nivel == 1) {
            if (noRaiz >= 0)
                nos[size_t(noRaiz)].filhos.push_back(novo);
            else
                topo.insert(topo.begin(), novo);
        } else {
            const int pai = ultimo[nivel - 1];
            if (pai >= 0)
                nos[size_t(pai)].filhos.push_back(novo);
            else
                topo.push_back(novo);
        }
        ultimo[nivel] = novo;
    }

    std::vector<NoCodigo> arvore;
    arvore.reserve(topo.size());
    for (int i : topo) arvore.push_back(Materializar(nos, i));
    return arvore;
}
