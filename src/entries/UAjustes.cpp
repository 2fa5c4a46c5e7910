#include "UAjustes.h"

#include "AjustesCarregamento.h"
#include "Comando.h"
#include "Dialogos.h"
#include "Sessao.h"

namespace {

int Carga(TSessao& sessao) {
    return sessao.Lista() ? sessao.Lista()->CarregamentoAtual() : 0;
}

void Consultar(TSessao& sessao) {
    if (sessao.Lista()) sessao.Lista()->Consultar();
}

}  // namespace

void AlterarValeViagem(TSessao& sessao) {
    if (!Dialogos().Confirmar(QStringLiteral("Deseja realmente alterar o Vale Viagem?"))) return;
    double vale = 0;
    if (!Dialogos().PedirValor(QStringLiteral("Alterar Vale Viagem"), QStringLiteral("Valor do Novo Vale"), 2, vale))
        return;
    if (!(vale > 0)) {
        Dialogos().Aviso(QStringLiteral("Vale inválido"));
        return;
    }
    TComando c(sessao.AIBQTV());
    GravarValeViagem(c.Query(), Carga(sessao), vale);
    Consultar(sessao);
}

void AlterarLitrosCombustiveis(TSessao& sessao) {
    double litros = 0;
    if (Dialogos().PedirValor(QStringLiteral("Litros de Combustíveis"),
                              QStringLiteral("Entre com a quantidade de litros:"), 2, litros)) {
        TComando c(sessao.AIBQTV());
        GravarLitrosCombustiveis(c.Query(), Carga(sessao), litros);
    }
    Consultar(sessao);
}

void CarregarDuplicatas(TSessao& sessao) {
    if (!Dialogos().Confirmar(QStringLiteral("Deseja realmente carregar todas as duplicatas emitidas?"))) return;
    TComando c(sessao.AIBQTV());
    CarregarDuplicatasEmitidas(c.Query(), Carga(sessao));
    Consultar(sessao);
}
