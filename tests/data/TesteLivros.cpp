// The ledger writers against a real host database: what each row holds, the
// document codes, and one commit per statement.

#include "FixtureBanco.h"
#include "Livros.h"
#include "VexoIBQuery.h"

#include <QRegularExpression>

#include <functional>

namespace {

// Checks the rows that the writers for protocols, cash entries and receivables leave in a real
// database. The writers run on one connection through the shared query q and its transaction tr,
// while Ler reads back through a second connection, leitor, so that a row counts as written only
// once it is committed. After a successful call the tests also expect tr to be inactive.
// DeixarPendente leaves uncommitted work in that same transaction, to show what a writer does with
// it.
class Livros : public BancoDeTeste {
protected:
    void SetUp() override {
        BancoDeTeste::SetUp();
        Configurar(db, CaminhoHost());
        db.Open();
        // The writers are handed nothing but q, so the transaction they commit is the one wired to
        // it here. That is why the tests can judge a commit by tr.Active().
        tr.SetDefaultDatabase(&db);
        q.Database = &db;
        q.Transaction = &tr;
        Configurar(leitor, CaminhoHost());
    }

    // What another connection sees: committed rows only.
    std::unique_ptr<TQTVAppDataSet> Ler(const QString& sql) {
        // The transaction is local to the call, so each read starts afresh and sees what was
        // committed since the last one.
        TVexoIBTransaction t;
        t.SetDefaultDatabase(&leitor);
        TVexoIBQuery c;
        c.Database = &leitor;
        c.Transaction = &t;
        c.SQL().Add(sql);
        c.Open();
        auto copia = std::make_unique<TQTVAppDataSet>();
        // The query and its transaction end with this function, so the rows are copied into a
        // table that stands alone. It is returned on its first row, and callers read fields
        // without calling First.
        copia->CopyFrom(c);
        copia->First();
        return copia;
    }

    // An insert the caller ran and did not commit.
    void DeixarPendente(const QString& sql) {
        // The transaction is started by hand and left open after the insert. As q is also the
        // query given to the writer, the pending row sits in the very transaction that the writer
        // finds.
        tr.SetActive(true);
        q.Close();
        q.SQL().Clear();
        q.SQL().Add(sql);
        q.ExecSQL();
    }

    // Builds the item list for GravarProtocolo. DOCUMENTO takes 40 characters here but 20 in
    // protocolos_itens, so an overlong text passes through this table and fails in the database,
    // as the partial-failure test needs. A temporary passed as *Itens({}) lives until the call it
    // is an argument of has returned.
    static std::unique_ptr<TQTVAppDataSet> Itens(const QVector<QVector<QVariant>>& linhas) {
        auto t = std::make_unique<TQTVAppDataSet>();
        t->AddField(QStringLiteral("CODIGO"), TFieldType::ftInteger);
        t->AddField(QStringLiteral("NOME"), TFieldType::ftString, 50);
        t->AddField(QStringLiteral("DOCUMENTO"), TFieldType::ftString, 40);
        t->AddField(QStringLiteral("VALOR"), TFieldType::ftFloat);
        t->CreateDataSet();
        for (const auto& l : linhas) t->AppendRecord(l);
        return t;
    }

    QString S(const TQTVAppDataSet& t, const char* campo) { return t.FieldByName(QString::fromUtf8(campo)).AsString(); }

    // Members are destroyed in reverse order, so q and tr, which hold pointers to db, go before
    // it. Keep db declared first.
    TVexoIBDatabase db;
    TVexoIBTransaction tr;
    TVexoIBQuery q;
    TVexoIBDatabase leitor;
};

// A generated code is 18 digits plus two letters for the ledger: PC for protocols, MV for cash
// entries, CR for receivables.
const QRegularExpression CHAVE_NOVA(QStringLiteral("^\\d{18}(PC|MV|CR)$"));

TEST_F(Livros, ProtocoloCabecalhoEItensNaOrdem) {
    // The items differ in sign, so "order by valor desc" below returns ANA with 12.5 first and the
    // -3.25 row second, whatever order the database stores them in. The apostrophes check that
    // texts are quoted correctly.
    auto itens = Itens({{10, QStringLiteral("ANA"), QStringLiteral("CH-1"), 12.5},
                        {7, QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("NP 2"), -3.25}});
    itens->Last();  // the writer starts from the first row wherever the cursor is
    GravarProtocolo(q, QStringLiteral("Entrega d'água"), QStringLiteral("O'NEIL"), QStringLiteral("PREST"), *itens);
    EXPECT_FALSE(tr.Active()) << "committed";

    const auto cab = Ler(QStringLiteral("select descricao, de, para, coddh, data, origem from protocolos_mestre"));
    ASSERT_EQ(cab->RecordCount(), 1);
    EXPECT_EQ(S(*cab, "DESCRICAO"), QStringLiteral("Entrega d'água"));
    // The sender isn't an argument of GravarProtocolo; the row holds the database user.
    EXPECT_EQ(S(*cab, "DE"), QStringLiteral("SYSDBA"));
    EXPECT_EQ(S(*cab, "PARA"), QStringLiteral("O'NEIL"));
    EXPECT_EQ(S(*cab, "ORIGEM"), QStringLiteral("PREST"));
    EXPECT_EQ(cab->FieldByName(QStringLiteral("DATA")).AsDate(), QDate::currentDate());
    // The header and both items must share this one code, since it is what joins them.
    const QString codigo = S(*cab, "CODDH");
    EXPECT_TRUE(CHAVE_NOVA.match(codigo).hasMatch()) << codigo.toStdString();
    EXPECT_TRUE(codigo.endsWith(QLatin1String("PC")));

    const auto it =
        Ler(QStringLiteral("select coddh, historico, documento, valor from protocolos_itens"
                           " order by valor desc"));
    ASSERT_EQ(it->RecordCount(), 2);
    EXPECT_EQ(S(*it, "CODDH"), codigo);
    // HISTORICO is put together from the item's CODIGO and NOME: 10 and ANA give "10 - ANA".
    EXPECT_EQ(S(*it, "HISTORICO"), QStringLiteral("10 - ANA"));
    EXPECT_EQ(S(*it, "DOCUMENTO"), QStringLiteral("CH-1"));
    EXPECT_DOUBLE_EQ(it->FieldByName(QStringLiteral("VALOR")).AsFloat(), 12.5);
    it->Next();
    EXPECT_EQ(S(*it, "CODDH"), codigo);
    EXPECT_EQ(S(*it, "HISTORICO"), QStringLiteral("7 - JOÃO D'ÁVILA"));
    EXPECT_DOUBLE_EQ(it->FieldByName(QStringLiteral("VALOR")).AsFloat(), -3.25);
}

TEST_F(Livros, ProtocoloSemItensEFalhaNoTerceiroItem) {
    // With no items the header is still written and committed on its own.
    GravarProtocolo(q, QStringLiteral("VAZIO"), QStringLiteral("ANA"), QStringLiteral("OUTROS"), *Itens({}));
    EXPECT_EQ(Ler(QStringLiteral("select count(*) from protocolos_mestre"))->Fields(0).AsInteger(), 1);
    EXPECT_EQ(Ler(QStringLiteral("select count(*) from protocolos_itens"))->Fields(0).AsInteger(), 0);

    // protocolos_itens.documento holds 20 characters: the third item fails,
    // what came before it stays.
    auto itens = Itens({{1, QStringLiteral("A"), QStringLiteral("D1"), 1.0},
                        {2, QStringLiteral("B"), QStringLiteral("D2"), 2.0},
                        {3, QStringLiteral("C"), QString(25, QLatin1Char('X')), 3.0}});
    EXPECT_THROW(
        GravarProtocolo(q, QStringLiteral("PARCIAL"), QStringLiteral("ANA"), QStringLiteral("RECEBER"), *itens),
        EIBError);
    // Each statement is committed separately, so the error on the third item can't undo the header
    // or the first two items. The join finds them through the header's code; with a single
    // transaction around the whole protocol it would find nothing.
    const auto parcial =
        Ler(QStringLiteral("select i.documento from protocolos_itens i"
                           " join protocolos_mestre m on m.coddh = i.coddh"
                           " where m.descricao = 'PARCIAL' order by i.valor"));
    ASSERT_EQ(parcial->RecordCount(), 2);
    EXPECT_EQ(S(*parcial, "DOCUMENTO"), QStringLiteral("D1"));
}

TEST_F(Livros, CaixaLiteraisEChaves) {
    struct Caso {
        double valor;
        const char* chave;
        QDateTime data;
        const char* literal;  // the amount as it must stand in the statement
    };
    // Amounts go into the statement with four decimals, a point and no thousands separator: 12.5
    // becomes 12.5000 and 1234567.891 becomes 1234567.8910. The dates come with and without a
    // time, as only the day may reach DATA. One case brings its own key, to compare with generated
    // ones.
    const Caso casos[] = {
        {12.5, "", QDateTime(QDate(2026, 3, 7), QTime(15, 30, 12)), "12.5000"},
        {-3.75, "202601020304050006", QDateTime(QDate(2026, 1, 2), QTime()), "-3.7500"},
        {1234567.891, "", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), "1234567.8910"},
    };
    int prest = 0;
    for (const Caso& c : casos) {
        // All cases write to the same table, so a separate PREST for each lets the select below
        // find exactly its own row.
        ++prest;
        SCOPED_TRACE(c.literal);
        TLancamentoCaixa l;
        l.DebCre = QStringLiteral("CRÉDITO");
        l.Descricao = QStringLiteral("RECEBIDO D'ÁGUA");
        l.Movimento = QStringLiteral("1.01");
        l.Origem = QStringLiteral("DNPREST");
        l.Documento = QStringLiteral("MOTORISTA O'HARA");
        l.CentroCusto = QStringLiteral("1.1");
        l.Cd = QStringLiteral("CD MATRIZ");
        l.Valor = c.valor;
        l.CodFornecedor = 44;
        l.Prest = prest;
        l.Pedido = 77;
        l.Data = c.data;
        l.NomeBanco = QStringLiteral("BANCO");
        l.Agencia = QStringLiteral("0001");
        l.Conta = QStringLiteral("12345-6");
        l.CodDH = QString::fromUtf8(c.chave);
        // Despesa, Nf, Antecipado, TpPagto and Fechado keep the defaults
        // every caller passes; the row below shows them stored.
        LancarCaixa(q, l);
        EXPECT_FALSE(tr.Active()) << "committed";
        // The separators on both sides make the match cover the whole value: a search for 12.5000
        // alone would also succeed inside 112.5000.
        EXPECT_TRUE(q.SQL().Text().contains(QStringLiteral(", ") + QString::fromUtf8(c.literal) + QStringLiteral(", ")))
            << q.SQL().Text().toStdString();
        // An apostrophe inside a text must be doubled in the SQL literal; the row read back below
        // has it single again.
        EXPECT_TRUE(q.SQL().Text().contains(QStringLiteral("'RECEBIDO D''ÁGUA'")));
        // The date is written month first and without its time: 7 March 2026 at 15:30:12 stands as
        // '03/07/2026'.
        EXPECT_TRUE(q.SQL().Text().contains(QLatin1Char('\'') + c.data.date().toString(QStringLiteral("MM/dd/yyyy")) +
                                            QLatin1Char('\'')));

        const auto r = Ler(QStringLiteral("select * from caixaempresarial where prest = %1").arg(prest));
        ASSERT_EQ(r->RecordCount(), 1);
        EXPECT_EQ(r->FieldByName(QStringLiteral("DATA")).AsDate(), c.data.date()) << "date alone";
        EXPECT_FALSE(r->FieldByName(QStringLiteral("DATA_HORA")).IsNull());
        EXPECT_EQ(S(*r, "USUARIO"), QStringLiteral("SYSDBA"));
        EXPECT_EQ(S(*r, "DEB_CRE"), QStringLiteral("CRÉDITO"));
        EXPECT_EQ(S(*r, "DESPESA"), QStringLiteral("NT"));
        // The expected amount is parsed from the literal, because that text is what the database
        // received.
        EXPECT_DOUBLE_EQ(r->FieldByName(QStringLiteral("VALOR")).AsFloat(), QString::fromUtf8(c.literal).toDouble());
        EXPECT_EQ(S(*r, "DESCRICAO"), QStringLiteral("RECEBIDO D'ÁGUA"));
        EXPECT_EQ(S(*r, "MOVIMENTO"), QStringLiteral("1.01"));
        EXPECT_EQ(S(*r, "ORIGEM"), QStringLiteral("DNPREST"));
        EXPECT_EQ(S(*r, "NF"), QStringLiteral("0"));
        EXPECT_EQ(r->FieldByName(QStringLiteral("COD_FORNECEDOR")).AsInteger(), 44);
        EXPECT_EQ(S(*r, "ANTECIPADO"), QStringLiteral("NÃO"));
        EXPECT_EQ(S(*r, "DOCUMENTO"), QStringLiteral("MOTORISTA O'HARA"));
        EXPECT_EQ(S(*r, "TPPAGTO"), QStringLiteral("P"));
        EXPECT_EQ(S(*r, "FECHADO"), QStringLiteral("NÃO"));
        EXPECT_EQ(S(*r, "CENTRO_CUSTO"), QStringLiteral("1.1"));
        EXPECT_EQ(r->FieldByName(QStringLiteral("PEDIDO")).AsInteger(), 77);
        EXPECT_EQ(S(*r, "NOME_BANCO"), QStringLiteral("BANCO"));
        EXPECT_EQ(S(*r, "AGENCIA"), QStringLiteral("0001"));
        EXPECT_EQ(S(*r, "CONTA"), QStringLiteral("12345-6"));
        EXPECT_EQ(S(*r, "CD"), QStringLiteral("CD MATRIZ"));
        const QString codigo = S(*r, "CODDH");
        // *c.chave is true when the case brings a key. That key must come back unchanged with MV
        // added; otherwise the code must have the generated form and the same ending.
        if (*c.chave)
            EXPECT_EQ(codigo, QString::fromUtf8(c.chave) + QStringLiteral("MV"));
        else
            EXPECT_TRUE(CHAVE_NOVA.match(codigo).hasMatch() && codigo.endsWith(QLatin1String("MV")))
                << codigo.toStdString();
    }
}

// A receivable of customer 1 for 1,00 with only what a case varies.
TContaReceber Receber(int prest, const char* tipoDocumento, QDate vencimento = QDate(2026, 1, 1),
                      const char* nomeCliente = "", const char* documento = "", const char* nominal = "") {
    // Fields not set here keep the defaults of TContaReceber. CodDH is among them, so these
    // receivables get a generated code.
    TContaReceber c;
    c.CodigoCliente = 1;
    c.NomeCliente = QString::fromUtf8(nomeCliente);
    c.Documento = QString::fromUtf8(documento);
    c.Vencimento = QDateTime(vencimento, QTime());
    c.Valor = 1.0;
    c.Prest = prest;
    c.TipoDocumento = QString::fromUtf8(tipoDocumento);
    c.Nominal = QString::fromUtf8(nominal);
    return c;
}

TEST_F(Livros, ContaReceberTodasAsColunas) {
    TContaReceber c;
    c.CodigoCliente = 321;
    c.NomeCliente = QStringLiteral("MERCADO SÃO JOÃO D'OESTE");
    c.Documento = QStringLiteral("DUP-9");
    c.Vencimento = QDateTime(QDate(2026, 4, 6), QTime(10, 0));
    c.Valor = 150.75;
    c.Historico = QStringLiteral("DUPLICATA 9");
    c.Prest = 50;
    c.Pedido = 900;
    c.Vendedor = 8;
    c.Nome = QStringLiteral("ANA");
    c.Cd = QStringLiteral("CD NORTE");
    c.CentroCusto = QStringLiteral("1.3.2");
    c.TipoDocumento = QStringLiteral("DP");
    c.Nominal = QStringLiteral("SIM");
    // A key given by the caller is kept and gets the ledger's letters, so the row must hold
    // 202603070905030427CR.
    c.CodDH = QStringLiteral("202603070905030427");
    LancarContaReceber(q, c);
    EXPECT_FALSE(tr.Active()) << "committed";
    // The second receivable has no key, to cover the generated code. Its PREST of 51 sorts it
    // after the first, so the row order below is fixed.
    LancarContaReceber(q, Receber(51, "CH", QDate(2026, 4, 7), "B", "D", "NÃO"));

    const auto r = Ler(QStringLiteral("select * from contas_receber order by prest"));
    ASSERT_EQ(r->RecordCount(), 2);
    EXPECT_FALSE(r->FieldByName(QStringLiteral("DATA_HORA")).IsNull());
    EXPECT_EQ(r->FieldByName(QStringLiteral("CODIGO_CLIENTE")).AsInteger(), 321);
    EXPECT_EQ(S(*r, "NOME_CLIENTE"), QStringLiteral("MERCADO SÃO JOÃO D'OESTE"));
    EXPECT_EQ(S(*r, "DOCUMENTO"), QStringLiteral("DUP-9"));
    // The issue date isn't a field set above; the writer fills in the current day.
    EXPECT_EQ(r->FieldByName(QStringLiteral("DATA_EMISSAO")).AsDate(), QDate::currentDate());
    EXPECT_EQ(r->FieldByName(QStringLiteral("VENCIMENTO")).AsDate(), QDate(2026, 4, 6));
    EXPECT_DOUBLE_EQ(r->FieldByName(QStringLiteral("VALOR")).AsFloat(), 150.75);
    EXPECT_EQ(S(*r, "HISTORICO"), QStringLiteral("DUPLICATA 9"));
    // BAIXADO, PERDIDO, COBRANCA and COMISSAO_ESTORNADA aren't set by this test, yet each must be
    // stored as NÃO and not left null.
    EXPECT_EQ(S(*r, "BAIXADO"), QStringLiteral("NÃO"));
    EXPECT_EQ(r->FieldByName(QStringLiteral("PREST")).AsInteger(), 50);
    EXPECT_EQ(r->FieldByName(QStringLiteral("PEDIDO")).AsInteger(), 900);
    EXPECT_EQ(r->FieldByName(QStringLiteral("VENDEDOR")).AsInteger(), 8);
    EXPECT_EQ(S(*r, "NOME"), QStringLiteral("ANA"));
    // Null is tested apart from the value, so that a missing amount can't pass as zero. JUROS gets
    // the same pair of checks.
    EXPECT_FALSE(r->FieldByName(QStringLiteral("VALOR_BAIXADO")).IsNull());
    EXPECT_DOUBLE_EQ(r->FieldByName(QStringLiteral("VALOR_BAIXADO")).AsFloat(), 0.0);
    EXPECT_EQ(S(*r, "PERDIDO"), QStringLiteral("NÃO"));
    EXPECT_FALSE(r->FieldByName(QStringLiteral("JUROS")).IsNull());
    EXPECT_DOUBLE_EQ(r->FieldByName(QStringLiteral("JUROS")).AsFloat(), 0.0);
    EXPECT_EQ(S(*r, "USUARIO"), QStringLiteral("SYSDBA"));
    EXPECT_EQ(S(*r, "COBRANCA"), QStringLiteral("NÃO"));
    EXPECT_EQ(S(*r, "CD"), QStringLiteral("CD NORTE"));
    EXPECT_EQ(S(*r, "CODDH"), QStringLiteral("202603070905030427CR"));
    EXPECT_EQ(S(*r, "COMISSAO_ESTORNADA"), QStringLiteral("NÃO"));
    EXPECT_EQ(S(*r, "TIPO_DOCUMENTO"), QStringLiteral("DP"));
    EXPECT_EQ(S(*r, "NOMINAL"), QStringLiteral("SIM"));
    EXPECT_EQ(S(*r, "CENTRO_CUSTO"), QStringLiteral("1.3.2"));

    r->Next();
    const QString nova = S(*r, "CODDH");
    EXPECT_TRUE(CHAVE_NOVA.match(nova).hasMatch() && nova.endsWith(QLatin1String("CR"))) << nova.toStdString();
}

TEST_F(Livros, CadaEscritorDescartaOPendenteDoChamador) {
    struct Caso {
        const char* nome;
        // The lambdas capture by reference and run inside this test, while the fixture's q is
        // alive. Wrapping the calls lets three writers with different signatures go through the
        // same checks.
        std::function<void()> escrever;
        const char* contar;  // the writer's own row
    };
    const Caso casos[] = {
        {"protocolo",
         [&] { GravarProtocolo(q, QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("PREST"), *Itens({})); },
         "select count(*) from protocolos_mestre"},
        {"caixa",
         [&] {
             TLancamentoCaixa l;
             l.DebCre = QStringLiteral("DÉBITO");
             l.Despesa = QStringLiteral("SIM");
             l.Descricao = QStringLiteral("X");
             l.Valor = 1.0;
             l.Prest = 1;
             l.Data = QDateTime(QDate(2026, 1, 1), QTime());
             LancarCaixa(q, l);
         },
         "select count(*) from caixaempresarial where prest = 1"},
        {"receber", [&] { LancarContaReceber(q, Receber(2, "")); },
         "select count(*) from contas_receber where prest = 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Row 999 waits uncommitted in the writer's own transaction. A writer that simply
        // committed would save it along with its own row, and the second connection would then see
        // it.
        DeixarPendente(QStringLiteral("insert into caixaempresarial (prest, descricao) values (999, 'PENDENTE')"));
        c.escrever();
        EXPECT_FALSE(tr.Active());
        // Exactly one own row shows that dropping the pending work didn't drop the writer's insert
        // too.
        EXPECT_EQ(Ler(QString::fromUtf8(c.contar))->Fields(0).AsInteger(), 1);
        EXPECT_EQ(Ler(QStringLiteral("select count(*) from caixaempresarial where prest = 999"))->Fields(0).AsInteger(),
                  0);
    }
}

TEST_F(Livros, ErroDoBancoChegaAoChamadoreNadaFica) {
    // contas_receber.tipo_documento holds two letters.
    EXPECT_THROW(LancarContaReceber(q, Receber(3, "XYZ")), EIBError);
    // The three-letter type is refused by the database and reaches the caller as EIBError, with no
    // row left behind.
    EXPECT_EQ(Ler(QStringLiteral("select count(*) from contas_receber"))->Fields(0).AsInteger(), 0);
    // The failed statement is not committed later by the next one's restart.
    LancarContaReceber(q, Receber(4, "CH"));
    // One row, from the second call: q and tr must still be usable after a failure, with no
    // cleanup by the caller.
    EXPECT_EQ(Ler(QStringLiteral("select count(*) from contas_receber"))->Fields(0).AsInteger(), 1);
}

}  // namespace
