#include "Carregamentos.h"

#include "Cache.h"
#include "Formatacao.h"
#include "Progresso.h"
#include "SqlComum.h"
#include "Texto.h"
#include "VexoIBQuery.h"

#include <QHash>

#include <vector>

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
        const QString periodo =
            f.carregamento > 0
                ? QStringLiteral("fat_c.referencia >= (select first 1 fat_m.data_fechamento from lotes_mestre fat_m"
                                 " where fat_m.carregamento = %1)")
                      .arg(f.carregamento)
                : QStringLiteral("fat_c.referencia between %1 and %2").arg(DataSQL(f.de), DataSQL(f.ate));
        faturamento = QStringLiteral("(select sum(fat_c.quant * fat_c.valor_bruto) from custo fat_c"
                                     " where fat_c.prest = temp_carr.carregamento and ") +
                      periodo + QLatin1Char(')');
    }

    auto porCarga = [](const char* tabela, const char* coluna, const char* expressao) {
        return QStringLiteral("(select %3 from %1 pc_x join lotes_mestre pc_m on pc_m.numero = pc_x.%2"
                              " where pc_m.carregamento = temp_carr.carregamento)")
            .arg(QLatin1String(tabela), QLatin1String(coluna), QLatin1String(expressao));
    };

    return QStringLiteral("select temp_carr.carregamento, temp_carr.data_saida, temp_carr.data_chegada,"
                          " temp_carr.data_fechamento, temp_carr.veiculo, temp_carr.motorista,"
                          " temp_carr.motivo_erro, temp_carr.fechado,\n") +
           porCarga("lotes_pedidos", "num_lote", "count(pc_x.pedido)") + QStringLiteral(" as qtd_pedidos,\n") +
           porCarga("lotes_devolucoes", "num_lote", "sum(pc_x.quantidade * pc_x.valor_unitario)") +
           QStringLiteral(" as devolucoes,\n") +
           porCarga("lotes_mercadoria", "num_lote", "sum(pc_x.quantidade * pc_x.valor_unitario)") +
           QStringLiteral(" as mercadorias,\n") + porCarga("lotes_prest", "lote", "sum(pc_x.valor)") +
           QStringLiteral(" as movimento,\n") + faturamento +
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
    qry.Transaction->SetActive(false);
    qry.Transaction->SetActive(true);
    qry.Close();
    qry.SQL().Clear();
    qry.SQL().Add(SqlCarregamentos(filtro));
    qry.Params(0).SetAsString(filtro.status);
    qry.Open();

    // Rows are merged in memory, one per load, found through a hash, and the
    // list is written once at the end: a grid showing it rereads once, and
    // ten thousand loads merge in linear time.
    const int nCampos = destino.FieldCount();
    auto indice = [&destino](const char* nome) { return destino.FieldByName(QLatin1String(nome)).Index(); };
    const int iCarga = indice("CARREGAMENTO"), iSaida = indice("DATA_SAIDA"), iChegada = indice("DATA_CHEGADA"),
              iFechamento = indice("DATA_FECHAMENTO"), iVeiculo = indice("VEICULO"), iMotorista = indice("MOTORISTA"),
              iMotivo = indice("MOTIVO_ERRO"), iFechado = indice("FECHADO"), iLitros = indice("LITROS_COMBUSTIVEIS"),
              iQtd = indice("QTD_PEDIDOS"), iTotal = indice("TOTAL_PEDIDOS"), iVale = indice("VALE_VIAGEM"),
              iMovimento = indice("MOVIMENTO"), iDevMerc = indice("DEV_MERC"), iFat = indice("FATURAMENTO"),
              iVendedores = indice("VENDEDORES");

    std::vector<QVector<QVariant>> linhas;
    QHash<int, int> posicao;
    auto gravar = [&] {
        destino.Close();
        destino.EmptyDataSet();
        for (const QVector<QVariant>& l : linhas) destino.AppendRecord(l);
        destino.Open();
        destino.First();
    };

    auto campo = [&qry](const char* nome) -> const TField& { return qry.FieldByName(QLatin1String(nome)); };
    try {
        TProgressoEscopo passo(progresso, qry.RecordCount());
        for (qry.First(); !qry.Eof(); qry.Next()) {
            passo.Avancar();
            const int carga = campo("CARREGAMENTO").AsInteger();
            auto achado = posicao.find(carga);
            if (achado == posicao.end()) {
                QVector<QVariant> nova(nCampos);
                nova[iQtd] = 0;
                for (int i : {iTotal, iVale, iLitros}) nova[i] = 0.0;
                nova[iVendedores] = VendedoresDoCarregamento(qry.Database, carga).left(250);
                linhas.push_back(nova);
                achado = posicao.insert(carga, int(linhas.size()) - 1);
            }
            QVector<QVariant>& l = linhas[size_t(*achado)];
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
            l[iTotal] = l[iTotal].toDouble() + Numero(campo("VALOR"));
            l[iVale] = l[iVale].toDouble() + Numero(campo("VALE_VIAGEM"));
            l[iLitros] = l[iLitros].toDouble() + Numero(campo("LITROS_COMBUSTIVEIS"));
            l[iQtd] = campo("QTD_PEDIDOS").IsNull() ? 0 : campo("QTD_PEDIDOS").AsInteger();
            l[iMovimento] = Numero(campo("MOVIMENTO"));
            l[iDevMerc] = Numero(campo("DEVOLUCOES")) + Numero(campo("MERCADORIAS"));
            l[iFat] = Numero(campo("FATURAMENTO"));
        }
    } catch (...) {
        gravar();  // what was merged stays in the list
        throw;
    }
    gravar();

    TTotaisCarregamentos totais;
    for (const QVector<QVariant>& l : linhas) {
        totais.bruto += l[iTotal].toDouble();
        totais.devolucoes += l[iDevMerc].toDouble();
        totais.faturamento += l[iFat].toDouble();
    }
    return totais;
}
