// Filter expressions of the in-memory tables, against a small fixture table.

#include "FiltroExpressao.h"
#include "QTVAppDataSet.h"

#include <gtest/gtest.h>

namespace {

// Runs filter texts over a six-row in-memory table and checks which rows stay visible, named by
// their CODIGO. SetUp builds the table anew for each test, because gtest makes a new fixture
// object every time, so edits in one test don't reach another. Most checks go through Filtrar,
// which applies a text and walks the visible rows; the error tests catch EDatabaseError and
// compare the position in its message. Where the table isn't needed, TFiltroExpressao is built
// directly from a text, the field definitions and the options.
class TesteFiltro : public ::testing::Test {
protected:
    void SetUp() override {
        t.AddField(QStringLiteral("CODIGO"), TFieldType::ftInteger);
        t.AddField(QStringLiteral("NOME"), TFieldType::ftString, 30);
        t.AddField(QStringLiteral("ESCOPO"), TFieldType::ftString, 1);
        t.AddField(QStringLiteral("DESCRICAO"), TFieldType::ftString, 30);
        t.AddField(QStringLiteral("VALOR"), TFieldType::ftFloat);
        t.AddField(QStringLiteral("DATA"), TFieldType::ftDate);
        t.AddField(QStringLiteral("MOMENTO"), TFieldType::ftDateTime);
        t.CreateDataSet();
        // An invalid QVariant leaves the column NULL, which must stay distinct from zero: row 3
        // has VALOR 0 and row 5 has none, so "valor is null" finds 5 alone.
        const QVariant nulo;
        t.AppendRecord({1, QStringLiteral("CD MATRIZ"), QStringLiteral("P"), QStringLiteral("X"), 10.5,
                        QDate(2024, 2, 1), QDateTime(QDate(2024, 2, 1), QTime(8, 0))});
        t.AppendRecord({2, QStringLiteral("cd matriz"), QStringLiteral("G"), QStringLiteral("Y"), 20,
                        QDate(2024, 2, 15), QDateTime(QDate(2024, 2, 15), QTime(0, 0))});
        t.AppendRecord({3, QStringLiteral("O'BRIEN"), QStringLiteral("G"), QStringLiteral("X"), 0, nulo, nulo});
        t.AppendRecord({4, QStringLiteral("FILIAL"), QStringLiteral("G"), nulo, -5, QDate(2024, 3, 1), nulo});
        t.AppendRecord({5, QString(""), QStringLiteral("P"), QStringLiteral("Z"), nulo, QDate(2024, 3, 10), nulo});
        // The code is 12 and not 6 so that numeric and text order differ: as text "12" sorts
        // before "2", and "10 < codigo" would let 2 to 5 through as well.
        t.AppendRecord(
            {12, QStringLiteral("ZETA"), QStringLiteral("A"), QStringLiteral("X"), 100, QDate(2023, 12, 31), nulo});
    }

    // Filtering goes off first because setting the text of an active filter evaluates it at once,
    // which would mix the new text or options with the previous case. A bad expression therefore
    // throws at SetFiltered(true). The table is left filtered on return, and some tests build on
    // that.
    QStringList Filtrar(const QString& expressao, TFilterOptions opcoes = 0) {
        t.SetFiltered(false);
        t.SetFilterOptions(opcoes);
        t.SetFilter(expressao);
        t.SetFiltered(true);
        QStringList codigos;
        for (t.First(); !t.Eof(); t.Next()) codigos << t.FieldByName(QStringLiteral("CODIGO")).AsString();
        // The count and the walk must agree on what the filter hides.
        EXPECT_EQ(t.RecordCount(), codigos.size());
        return codigos;
    }

    TQTVAppDataSet t;
};

// The expected codes are compared as a list, so they must stand in table order; an empty list
// means that no row passes.
struct CasoFiltro {
    const char* expressao;
    TFilterOptions opcoes;
    QStringList codigos;
};

}  // namespace

TEST_F(TesteFiltro, ExpressoesSelecionamAsLinhasCertas) {
    // The fixture makes wrong readings visible. In "nome > 'O'" row 2 passes because lower-case c
    // has a higher code point than O. "not escopo = 'G' and codigo < 10" would also return 12 if
    // not covered the whole expression. A null DESCRICAO counts as different from 'X', so row 4
    // passes "<>", yet a null VALOR fails "<" and ">". '1/2/2024' is 1 February: read month first,
    // it would let row 1 in. A date without a time means midnight, so MOMENTO 08:00 on 1 February
    // is greater than '2024-02-01'.
    const CasoFiltro casos[] = {
        // the application's own filters
        {"nome = 'CD MATRIZ'", 0, {"1"}},
        {"escopo = 'P'", 0, {"1", "5"}},
        {"(escopo = 'G') and (descricao <> 'X')", 0, {"2", "4"}},
        {"codigo > 10 or nome = 'O''BRIEN'", 0, {"3", "12"}},
        // names and keywords without regard to case, names in brackets
        {"NOME = 'CD MATRIZ'", 0, {"1"}},
        {"[Nome] = 'CD MATRIZ'", 0, {"1"}},
        {"ESCOPO = 'G' AND NOT (CODIGO = 3)", 0, {"2", "4"}},
        // texts: case-sensitive by code point unless foCaseInsensitive
        {"nome = 'CD MATRIZ'", foCaseInsensitive, {"1", "2"}},
        {"escopo = 'g'", 0, {}},
        {"escopo = 'g'", foCaseInsensitive, {"2", "3", "4"}},
        {"nome > 'O'", 0, {"2", "3", "12"}},
        {"nome = ''", 0, {"5"}},
        // precedence: and binds tighter than or; not applies to the next factor
        {"escopo = 'G' and descricao = 'X' or codigo = 12", 0, {"3", "12"}},
        {"escopo = 'P' or escopo = 'A' and valor > 50", 0, {"1", "5", "12"}},
        {"(escopo = 'P' or escopo = 'A') and valor > 50", 0, {"12"}},
        {"not escopo = 'G' and codigo < 10", 0, {"1", "5"}},
        {"not (escopo = 'G' or codigo = 12)", 0, {"1", "5"}},
        // numbers: numerically, with signs and decimals, literal on either side
        {"valor >= 10.5", 0, {"1", "2", "12"}},
        {"valor < 0", 0, {"4"}},
        {"valor > -5.5", 0, {"1", "2", "3", "4", "12"}},
        {"valor = -5", 0, {"4"}},
        {"10 < codigo", 0, {"12"}},
        {"codigo = '12'", 0, {"12"}},
        {"codigo <> 1 and codigo != 2 and codigo <> 3", 0, {"4", "5", "12"}},
        {"codigo <= 2 or codigo >= 12", 0, {"1", "2", "12"}},
        // nulls
        {"valor is null", 0, {"5"}},
        {"valor = null", 0, {"5"}},
        {"valor IS NOT NULL", 0, {"1", "2", "3", "4", "12"}},
        {"descricao <> null", 0, {"1", "2", "3", "5", "12"}},
        {"descricao = 'X' or descricao is null", 0, {"1", "3", "4", "12"}},
        // dates against quoted texts in either form
        {"data = '15/02/2024'", 0, {"2"}},
        {"data >= '2024-03-01'", 0, {"4", "5"}},
        {"data < '01/01/2024'", 0, {"12"}},
        {"data > '1/2/2024' and data < '2024-03-05'", 0, {"2", "4"}},
        {"momento = '15/02/2024'", 0, {"2"}},
        {"momento > '2024-02-01'", 0, {"1", "2"}},
        {"momento = '01/02/2024 08:00'", 0, {"1"}},
        // two fields
        {"codigo < valor", 0, {"1", "2", "12"}},
    };
    for (const CasoFiltro& c : casos)
        EXPECT_EQ(Filtrar(QString::fromUtf8(c.expressao), c.opcoes), c.codigos)
            << c.expressao << (c.opcoes ? " (case-insensitive)" : "");
}

TEST_F(TesteFiltro, ExpressoesMalformadasDaoErroComAPosicao) {
    struct Caso {
        const char* expressao;
        const char* trecho;  // part of the message
    };
    // Positions count from 1 and point at the start of the offending token. "codigo >" has 8
    // characters, so its missing operand is reported at 9, just past the end. An unclosed text is
    // reported at its opening quote: in "nome = 'abc" that is 8. A literal of the wrong type is
    // reported at the literal, not at the field.
    const Caso casos[] = {
        {"codigo >", "posição 9: esperado um campo ou um valor em vez de o fim do filtro"},
        {"xyz = 1", "posição 1: campo 'xyz' não encontrado"},
        {"[sem fim = 1", "posição 1: nome de campo sem o ']'"},
        {"nome = 'abc", "posição 8: texto sem a aspa de fechamento"},
        {"(codigo = 1", "posição 12: esperado ')'"},
        {"codigo = 1)", "posição 11: ')' inesperado"},
        {"codigo = 1 and", "posição 15"},
        {"codigo 1", "posição 8: esperado um operador de comparação"},
        {"codigo = 'abc'", "posição 10: 'abc' não é um número válido para o campo CODIGO"},
        {"data = '32/13/2024'", "posição 8: '32/13/2024' não é um valor válido para o campo DATA"},
        {"data = 5", "posição 8"},
        {"codigo < null", "NULL só pode ser comparado com = ou <>"},
        {"codigo # 1", "posição 8: caractere inesperado '#'"},
        {"codigo ! 1", "posição 8: caractere inesperado '!'"},
        {"codigo is 1", "esperado NULL"},
        {"nome = 'a' nome = 'b'", "posição 12: 'nome' inesperado"},
        {"- codigo = 1", "esperado um número depois de '-'"},
    };
    for (const Caso& c : casos) {
        t.SetFiltered(false);
        t.SetFilter(QString::fromUtf8(c.expressao));  // not applied yet: no error
        try {
            t.SetFiltered(true);
            ADD_FAILURE() << c.expressao << ": accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Filtro inválido na posição ")))
                << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.trecho)))
                << c.expressao << " gave: " << e.Mensagem().toStdString();
        }
        // The failed SetFiltered(true) must leave the table unfiltered with all six rows, or the
        // next case would start from a half-applied filter.
        EXPECT_FALSE(t.Filtered()) << c.expressao;
        EXPECT_EQ(t.RecordCount(), 6) << c.expressao << ": a rejected filter hides nothing";
    }

    // Changing the text of an applied filter to a bad one keeps the old one.
    EXPECT_EQ(Filtrar(QStringLiteral("codigo = 1")), QStringList{"1"});
    // The filter is active here, so SetFilter parses at once and throws. The old text and its
    // single visible row must survive, which means the new text may replace the old one only after
    // it parses.
    EXPECT_THROW(t.SetFilter(QStringLiteral("codigo = ")), EDatabaseError);
    EXPECT_EQ(t.Filter(), QStringLiteral("codigo = 1"));
    EXPECT_EQ(t.RecordCount(), 1);

    // The evaluator on its own: an empty expression is an error too.
    EXPECT_THROW(TFiltroExpressao(QStringLiteral("  "), t.FieldDefs(), 0), EDatabaseError);
}

TEST_F(TesteFiltro, AninhamentoProfundoDemaisEhRecusadoComAPosicao) {
    // Nested as deep as a filter may be: accepted and right.
    EXPECT_EQ(Filtrar(QString(200, QLatin1Char('(')) + QStringLiteral("codigo = 1") + QString(200, QLatin1Char(')'))),
              QStringList{"1"});
    // An even number of nots cancels out, so 200 of them still select row 1. One more or one fewer
    // would select the other five rows.
    EXPECT_EQ(Filtrar(QStringLiteral("not ").repeated(200) + QStringLiteral("codigo = 1")), QStringList{"1"});
    EXPECT_EQ(
        Filtrar(QStringLiteral("not (").repeated(100) + QStringLiteral("codigo = 1") + QString(100, QLatin1Char(')'))),
        QStringList{"1"});

    struct Caso {
        const char* nome;
        QString expressao;
        int posicao;  // of the level past the limit
    };
    // A parenthesis and a not each use one of the 200 levels. The 201st "(" is character 201. The
    // 201st "not " starts after 200 * 4 characters, at 801. "(not " uses two levels in 5
    // characters, so 100 of them fill the limit in 500 and the next "(" fails at 501. The huge
    // inputs must report the same positions as the small ones, which shows that parsing stops at
    // the limit.
    const Caso casos[] = {
        {"parenteses", QString(201, QLatin1Char('(')) + QStringLiteral("codigo = 1") + QString(201, QLatin1Char(')')),
         201},
        {"nots", QStringLiteral("not ").repeated(201) + QStringLiteral("codigo = 1"), 801},
        {"misturados",
         QStringLiteral("(not ").repeated(101) + QStringLiteral("codigo = 1") + QString(101, QLatin1Char(')')), 501},
        // What used to run the parser out of stack.
        {"parenteses_16000",
         QString(16000, QLatin1Char('(')) + QStringLiteral("codigo = 1") + QString(16000, QLatin1Char(')')), 201},
        {"nots_32000", QStringLiteral("not ").repeated(32000) + QStringLiteral("codigo = 1"), 801},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            // Parsing happens in the constructor, so the error comes before any row is evaluated.
            TFiltroExpressao f(c.expressao, t.FieldDefs(), 0);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(
                QStringLiteral("Filtro inválido na posição %1: mais de 200 níveis de parênteses ou NOT")
                    .arg(c.posicao)))
                << e.Mensagem().left(200).toStdString();
        }
    }
}

// The limit of 200 applies to nesting, not to the number of terms, so these flat chains must be
// accepted. In the first one row 1 passes on the opening term and row 12 on the repeated one.
TEST_F(TesteFiltro, CadeiasLongasDeOrEAndNaoAprofundamAArvore) {
    // 300,000 terms: left-deep, this tree ran the evaluation out of stack.
    EXPECT_EQ(Filtrar(QStringLiteral("codigo = 1") + QStringLiteral(" or codigo = 12").repeated(300000)),
              (QStringList{"1", "12"}));
    // The first term lets all six rows through, so the repeated one alone narrows them to scope G.
    EXPECT_EQ(Filtrar(QStringLiteral("codigo > 0") + QStringLiteral(" and escopo = 'G'").repeated(300000)),
              (QStringList{"2", "3", "4"}));
    // The order and precedence of a short mixed chain stay as they were.
    EXPECT_EQ(Filtrar(QStringLiteral("codigo = 1 or codigo = 2 and escopo = 'P' or codigo = 12")),
              (QStringList{"1", "12"}));
}

TEST_F(TesteFiltro, FiltroNaTabelaSegueEdicoesEAberturas) {
    EXPECT_EQ(Filtrar(QStringLiteral("escopo = 'G'")), (QStringList{"2", "3", "4"}));

    // A posted record that no longer passes leaves the view; the cursor goes to the top.
    ASSERT_TRUE(t.Locate(QStringLiteral("CODIGO"), 3));
    t.Edit();
    t.FieldByName(QStringLiteral("ESCOPO")).SetValue(QStringLiteral("P"));
    t.Post();
    // Row 3 now has scope P, which leaves 2 and 4; the cursor lands on 2.
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 2);

    // A new record that passes shows up.
    t.Append();
    t.FieldByName(QStringLiteral("CODIGO")).SetValue(20);
    t.FieldByName(QStringLiteral("ESCOPO")).SetValue(QStringLiteral("G"));
    t.Post();
    // Rows 2, 4 and 20. The cursor stays on the new record, unlike after the edit that removed its
    // row from view.
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 20);

    // Switching it off shows everything; the filter survives closing.
    t.SetFiltered(false);
    // The six fixture rows plus the appended one.
    EXPECT_EQ(t.RecordCount(), 7);
    t.SetFiltered(true);
    t.Close();
    t.Open();
    // Closing and reopening keeps the edited rows as well as the filter, so 2, 4 and 20 are
    // visible again.
    EXPECT_EQ(t.RecordCount(), 3);
    // Filtered is still on here. The table takes an empty text as no filter, whereas
    // TFiltroExpressao throws when it is given a blank one.
    t.SetFilter(QString());
    EXPECT_EQ(t.RecordCount(), 7) << "an empty filter hides nothing";
}
