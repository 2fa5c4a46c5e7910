// The load list against Firebird's own tool on the same machine: the list's
// select and one representatives' select per load, run by the module's logic
// (ConsultarCarregamentos) and by isql-fb from one script, on demo data of
// 1,000 and of 10,000 loads. Prints the ratios.
// Usage: bench-carregamentos [DIR] [--cargas 1000,10000]

#include "Carregamentos.h"
#include "Comando.h"
#include "GeradorDemo.h"
#include "Medir.h"
#include "VexoIBQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {


}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString dir = QDir::tempPath() + QStringLiteral("/qtv-bench-carregamentos");
    QList<int> tamanhos = {1000, 10000};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--cargas") && i + 1 < args.size()) {
            tamanhos.clear();
            for (const QString& n : args[++i].split(QLatin1Char(','))) tamanhos << n.toInt();
        } else {
            dir = args[i];
        }
    }
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        std::fprintf(stderr, "isql-fb não encontrado\n");
        return 1;
    }

    for (int n : tamanhos) {
        Demo::TOpcoesDemo opcoes;
        opcoes.diretorio = dir + QStringLiteral("/%1").arg(n);
        opcoes.carregamentos = n;
        opcoes.forcar = true;
        std::printf("gerando %d carregamentos...\n", n);
        std::fflush(stdout);
        const Demo::TResultadoDemo demo = Demo::GerarDemo(opcoes);
        const QString banco = demo.centros.first().banco;

        TFiltroCarregamentos filtro;
        filtro.de = QDate(2000, 1, 1);
        filtro.ate = QDate(2100, 12, 31);
        int linhas = 0;
        QList<int> cargas;
        const double nosso = Melhor(3, [&] {
            TVexoIBDatabase db;
            db.DatabaseName = banco;
            db.Params = QStringList{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
            db.UseRegProps = false;
            TComando comando(db);
            TVexoIBQuery& q = comando.Query();
            linhas = 0;
            cargas.clear();
            // Open and closed loads: the two lists a clerk asks for.
            for (const char* status : {"PREST", "BAIXADO"}) {
                TQTVAppDataSet lista;
                DefinirCamposCarregamentos(lista);
                lista.CreateDataSet();
                filtro.status = QLatin1String(status);
                ConsultarCarregamentos(q, filtro, lista);
                linhas += lista.RecordCount();
                for (lista.First(); !lista.Eof(); lista.Next())
                    cargas << lista.FieldByName(QStringLiteral("CARREGAMENTO")).AsInteger();
            }
        });

        // The same statements from one isql script: the list, then the
        // representatives of every load listed.
        const QString script = dir + QStringLiteral("/lista.sql");
        {
            QFile f(script);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            QTextStream s(&f);
            for (const char* status : {"PREST", "BAIXADO"}) {
                filtro.status = QLatin1String(status);
                QString lista = SqlCarregamentos(filtro);
                lista.replace(QStringLiteral(":xstatus"), QLatin1Char('\'') + filtro.status + QLatin1Char('\''));
                s << lista << ";\n";
            }
            for (int c : cargas)
                s << "select distinct v.nome from vendedores v join lotes_mestre lm on lm.cod_vendedor = v.codigo"
                     " where lm.carregamento = "
                  << c << ";\n";
            s << "quit;\n";
        }
        const double deles = Melhor(3, [&] {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(isql, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-u"),
                           QStringLiteral("SYSDBA"), QStringLiteral("-i"), script, banco});
            p.waitForFinished(-1);
        });
        std::printf("%d carregamentos (%d na lista): ConsultarCarregamentos %.1f ms, isql-fb %.1f ms, razão %.2f\n", n,
                    linhas, nosso, deles, nosso / deles);
        std::fflush(stdout);
    }
    return 0;
}
