#include "Carregamentos.h"

#include "Cache.h"
#include "Comando.h"
#include "Formatacao.h"
#include "Mescla.h"
#include "Progresso.h"
#include "SqlComum.h"
#include "Texto.h"
#include "VexoIBQuery.h"


void DefinirCamposCarregamentos(TQTVAppDataSet& c) {
    const QString moeda = QString::fromLatin1(MASCARA_MOEDA);
    c.AddField(QStringLiteral("CARREGAMENTO"), TFieldType::ftInteger, 0, QStringLiteral("N. Carreg."));
    c.AddField(QStringLiteral("DATA_SAIDA"), TFieldType::ftDate, 0, QStringLiteral("Data Saída"));
    c.AddField(QStringLiteral("DATA_CHEGADA"), TFieldType::ftDate, 0, QStringLiteral("Data Chegada"));
    c.AddField(QStringLiteral("DATA_FECHAMENTO"), TFieldType::ftDate, 0, QStringLiteral("Data Fechamento"));
    c.AddField(QStringLiteral("VEICULO"), TFieldType::ftString, 8, QStringLiteral("Veículo"));
    c.AddField(QStringLiteral("TOTAL_PEDIDOS"), TFieldType::ftFloat, 0, QStringLiteral("Total Ped."), moeda);
    c.AddField(QStringLiteral("VALE_VIAGEM"), TFieldType::ftFloat, 0, QStringLiteral("Vale Viagem"), moeda);
    c.AddField(QStringLiteral("MOVIMENTO"), TFieldType::ftFloat, 0, QStringLiteral("Movimento"), moeda);
    c.AddCalculatedField(QStringLiteral("SALDO"), TFieldType::ftFloat, 0, QStringLiteral("Saldo"), moeda);
    c.AddField(QStringLiteral("MOTORISTA"), TFieldType::ftString, 50, QStringLiteral("Motorista"));
    c.AddField(QStringLiteral("VENDEDORES"), TFieldType::ftString, 250, QStringLiteral("Representantes"));
    c.AddField(QStringLiteral("QTD_PEDIDOS"), TFieldType::ftInteger, 0, QStringLiteral("Qtd. Ped."));
    c.AddField(QStringLiteral("MOTIVO_ERRO"), TFieldType::ftMemo);
    c.AddField(QStringLiteral("FECHADO"), TFieldType::ftString, 3);
    c.AddField(QStringLiteral("LITROS_COMBUSTIVEIS"), TFieldType::ftFloat, 0, QStringLiteral("Lt. Comb."), moeda);
    c.AddField(QStringLiteral("DEV_MERC"), TFieldType::ftFloat, 0, QStringLiteral("Dev/Merc"), moeda);
    c.AddField(QStringLiteral("FATURAMENTO"), TFieldType::ftFloat, 0, QStringLiteral("Faturamento"), moeda);
    for (const char* semTitulo : {"MOTIVO_ERRO", "FECHADO"}) c.FieldByName(QLatin1String(semTitulo)).SetVisible(false);
    c.SetOnCalcFields([](TQTVAppDataSet& t) {
        auto v = [&t](const char* n) { return t.FieldByName(QLatin1String(n)).AsFloat(); };
        t.FieldByName(QStringLiteral("SALDO"))
            .SetAsFloat(SaldoCarregamento(v("MOVIMENTO"), v("DEV_MERC"), v("TOTAL_PEDIDOS"), v("VALE_VIAGEM")));
    });
}

const QVector<TColunaCarregamentos>& ColunasCarregamentos() {
    static const QVector<TColunaCarregamentos> colunas = {
        {"CARREGAMENTO", 56}, {"DATA_SAIDA", 0},  {"DATA_CHEGADA", 0},  {"MOTORISTA", 234},
        {"VEICULO", 0},       {"QTD_PEDIDOS", 53}, {"TOTAL_PEDIDOS", 0}, {"VALE_VIAGEM", 0},
        {"DEV_MERC", 0},      {"MOVIMENTO", 0},   {"SALDO", 0},         {"FATURAMENTO", 0},
        {"LITROS_COMBUSTIVEIS", 0}, {"DATA_FECHAMENTO", 70}, {"VENDEDORES", 328}};
    return colunas;
}

QString TextoTotais(const TTotaisCarregamentos& t) {
    return QStringLiteral("Bruto: ") + FormatarMoeda(t.bruto) + QStringLiteral(" | Dev: ") +
           FormatarMoeda(t.devolucoes) + QStringLiteral(" | Líq: ") + FormatarMoeda(t.Liquido()) +
           QStringLiteral(" | Fat: ") + FormatarMoeda(t.faturamento);
}

QString LegendaFinalizar(const QString& status, bool temLinha, double saldo) {
    if (status == QLatin1String("BAIXADO")) return QStringLiteral("Visualizar");
    return temLinha && ValorNegativo(saldo) ? QStringLiteral("Negativo") : QStringLiteral("Finalizar");
}

bool PodeRestaurar(const QString& status, bool temLinha) {
    return status == QLatin1String("BAIXADO") && temLinha;
}

QString SqlCarregamentos(const TFiltroCarregamentos& f) {
    const bool baixado = f.status == QLatin1String("BAIXADO");
    const QString colunaData = baixado ? QStringLiteral("temp_carr.data_fechamento")
                                       : QStringLiteral("temp_carr.data_chegada");

    QString motoristas;
    const QString escolha = f.motoristas.trimmed();
    if (!escolha.isEmpty() && escolha != QLatin1String("TODOS")) {
        QStringList nomes;
        SepararTexto(f.motoristas, QStringLiteral(";"), nomes);
        QStringList condicoes;
        for (const QString& nome : nomes) condicoes << QStringLiteral("(motorista = ") + TextoSQL(nome) + QLatin1Char(')');
        motoristas = QStringLiteral(" and (") + condicoes.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }

    const QString carga = f.carregamento > 0
                              ? QStringLiteral("temp_carr.carregamento = %1").arg(f.carregamento)
                              : QStringLiteral("temp_carr.carregamento > 0");

    // Invoicing is known only for closed loads: from the closing of the load
    // searched by number on, or within the period.
    QString faturamento = QStringLiteral("0");
    if (baixado) {
        const QString referencia = AliasFaturamento() + QStringLiteral(".referencia");
        const QString periodo =
            f.carregamento > 0
                ? referencia + QStringLiteral(" >= (select first 1 fat_m.data_fechamento from lotes_mestre fat_m"
                                              " where fat_m.carregamento = %1)")
                                   .arg(f.carregamento)
                : referencia + QStringLiteral(" between %1 and %2").arg(DataSQL(f.de), DataSQL(f.ate));
        faturamento = SqlFaturamentoCarregamento(QStringLiteral("temp_carr.carregamento"), periodo);
    }

    // The figures of the whole load come from the shared rules, once per
    // load: every group row of the load carries the same values.
    const QString carregamento = QStringLiteral("temp_carr.carregamento");
    return QStringLiteral("select temp_carr.carregamento, temp_carr.data_saida, temp_carr.data_chegada,"
                          " temp_carr.data_fechamento, temp_carr.veiculo, temp_carr.motorista,"
                          " temp_carr.motivo_erro, temp_carr.fechado,\n") +
           SqlQuantidadePedidosCarregamento(carregamento) + QStringLiteral(" as qtd_pedidos,\n") +
           SqlValorDevolucoesCarregamento(carregamento) + QStringLiteral(" as devolucoes,\n") +
           SqlValorMercadoriasCarregamento(carregamento) + QStringLiteral(" as mercadorias,\n") +
           SqlMovimentoCarregamento(carregamento) + QStringLiteral(" as movimento,\n") + faturamento +
           QStringLiteral(" as faturamento,\n"
                          " sum(temp_carr.vale_viagem) as vale_viagem, sum(temp_carr.total_pedidos) as valor,"
                          " sum(temp_carr.litros_combustiveis) as litros_combustiveis\n"
                          "from lotes_mestre temp_carr\n"
                          "where temp_carr.status = :xstatus and ") +
           carga + QStringLiteral(" and ") + colunaData + QStringLiteral(" between ") + DataSQL(f.de) +
           QStringLiteral(" and ") + DataSQL(f.ate) + motoristas +
           QStringLiteral("\ngroup by 1, 2, 3, 4, 5, 6, 7, 8\norder by 1");
}

namespace {

double Numero(const TField& f) {
    return f.IsNull() ? 0.0 : f.AsFloat();
}

}  // namespace

TTotaisCarregamentos ConsultarCarregamentos(TVexoIBQuery& qry, const TFiltroCarregamentos& filtro,
                                            TQTVAppDataSet& destino, TProgresso* progresso) {
    AbrirSQL(qry, SqlCarregamentos(filtro), {filtro.status});

    TMesclaPorChave mescla(destino);
    const int iCarga = mescla.Indice("CARREGAMENTO"), iSaida = mescla.Indice("DATA_SAIDA"),
              iChegada = mescla.Indice("DATA_CHEGADA"), iFechamento = mescla.Indice("DATA_FECHAMENTO"),
              iVeiculo = mescla.Indice("VEICULO"), iMotorista = mescla.Indice("MOTORISTA"),
              iMotivo = mescla.Indice("MOTIVO_ERRO"), iFechado = mescla.Indice("FECHADO"),
              iLitros = mescla.Indice("LITROS_COMBUSTIVEIS"), iQtd = mescla.Indice("QTD_PEDIDOS"),
              iTotal = mescla.Indice("TOTAL_PEDIDOS"), iVale = mescla.Indice("VALE_VIAGEM"),
              iMovimento = mescla.Indice("MOVIMENTO"), iDevMerc = mescla.Indice("DEV_MERC"),
              iFat = mescla.Indice("FATURAMENTO"), iVendedores = mescla.Indice("VENDEDORES");

    auto campo = [&qry](const char* nome) -> const TField& { return qry.FieldByName(QLatin1String(nome)); };
    try {
        TProgressoEscopo passo(progresso, qry.RecordCount());
        for (qry.First(); !qry.Eof(); qry.Next()) {
            passo.Avancar();
            const int carga = campo("CARREGAMENTO").AsInteger();
            bool nova = false;
            QVector<QVariant>& l = mescla.Linha(carga, &nova);
            if (nova) {
                l[iQtd] = 0;
                for (int i : {iTotal, iVale, iLitros}) l[i] = 0.0;
                mescla.Texto(l, iVendedores, VendedoresDoCarregamento(qry.Database, carga));
            }
            l[iCarga] = carga;
            l[iSaida] = campo("DATA_SAIDA").Value();
            l[iChegada] = campo("DATA_CHEGADA").Value();
            if (!campo("DATA_FECHAMENTO").IsNull()) l[iFechamento] = campo("DATA_FECHAMENTO").Value();
            l[iVeiculo] = campo("VEICULO").Value();
            l[iMotorista] = campo("MOTORISTA").Value();
            l[iMotivo] = campo("MOTIVO_ERRO").Value();
            l[iFechado] = campo("FECHADO").Value();
            // The batch sums of each group add up; the figures of the whole
            // load (its orders, returns, goods, entries, invoicing) come
            // from subqueries on the load and are the same on every group,
            // so they are taken once, not added again per group.
            mescla.Somar(l, iTotal, Numero(campo("VALOR")));
            mescla.Somar(l, iVale, Numero(campo("VALE_VIAGEM")));
            mescla.Somar(l, iLitros, Numero(campo("LITROS_COMBUSTIVEIS")));
            l[iQtd] = campo("QTD_PEDIDOS").IsNull() ? 0 : campo("QTD_PEDIDOS").AsInteger();
            l[iMovimento] = Numero(campo("MOVIMENTO"));
            l[iDevMerc] = Numero(campo("DEVOLUCOES")) + Numero(campo("MERCADORIAS"));
            l[iFat] = Numero(campo("FATURAMENTO"));
        }
    } catch (...) {
        mescla.Gravar(destino);  // what was merged stays in the list
        throw;
    }
    mescla.Gravar(destino);

    TTotaisCarregamentos totais;
    for (const QVector<QVariant>& l : mescla.Linhas()) {
        totais.bruto += l[iTotal].toDouble();
        totais.devolucoes += l[iDevMerc].toDouble();
        totais.faturamento += l[iFat].toDouble();
    }
    return totais;
}
