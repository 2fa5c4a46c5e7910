// The anticipation of receipts and its cancellation from the main window's
// entries menu, through the real windows on the offscreen platform: the
// number of the anticipation, the batch it lands on, the cash-book rows, the
// protocol, the window's refusals, the two questions of the cancellation, and
// the menu items that only show when QTV.ini asks for them.

#include "AjudaJanelas.h"
#include "AmbienteLancamentos.h"
#include "DialogosRoteiro.h"
#include "EditData.h"
#include "EditValor.h"
#include "Texto.h"
#include "UAntecipar.h"
#include "UPrest.h"
#include "VexoIBQuery.h"

#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& texto, std::ostream* saida) {
    *saida << '"' << texto.toStdString() << '"';
}

namespace {

// 92 characters, longer than the columns it is copied to, so each cut shows. At 70 it ends after
// "DURANTE A ", at 60 after "MOTORISTA ", both with the blank kept.
const QString PADRAO =
    QStringLiteral("ANTECIPAÇÃO DE RECEITAS EM DINHEIRO ENTREGUE PELO MOTORISTA DURANTE A VIAGEM DO CARREGAMENTO");
const QString CONCLUIDA = QStringLiteral("Operação concluída com sucesso. Um protocolo foi gerado.");
// The cancellation asks PERGUNTA1 first and PERGUNTA2 only after a yes; the tests compare the
// texts in this order.
const QString PERGUNTA1 = QStringLiteral("Deseja realmente cancelar todas as antecipações desse carregamento?");
const QString PERGUNTA2 =
    QStringLiteral("O cancelamento de antecipação irá alterar o caixa. Deseja continuar assim mesmo?");
const QString CANCELADA = QStringLiteral("Operação concluída com sucesso");

// An entry of the batch's order with the default type.
TLancamentoTeste Lancamento(int lote, int pedido, double valor) {
    // The type is left at the default of TLancamentoTeste, which the tests below read back as
    // DINHEIRO, so the cancellation of anticipations must not touch such an entry.
    TLancamentoTeste l;
    l.lote = lote;
    l.pedido = pedido;
    l.valor = valor;
    return l;
}

// The file is flushed and closed when f goes out of scope, so it is complete on return. A failed
// ASSERT_TRUE leaves only this helper; the calling test is marked as failed but goes on.
void EscreverIni(const QString& caminho, const QByteArray& texto) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

// Adds to the shared surroundings a long default description, a load of three batches and an open
// main window. The tests drive that window through its menu and then read the tables directly.
class TesteAntecipacao : public TAmbienteLancamentos {
protected:
    void SetUp() override {
        // The base comes first: the update below needs the row ANTEC. DINHEIRO that Cadastros
        // inserts, and the builders need open databases.
        TAmbienteLancamentos::SetUp();
        // The company's anticipation type carries the cash tag; a second
        // type of scope "A", later in the cache, is never the one used.
        suporte_.Sql(QStringLiteral("update tipos_prest set tag1 = 'DNPREST', descricao_padrao = :p"
                                    " where descricao = 'ANTEC. DINHEIRO'"),
                     {PADRAO});
        Tipo(QStringLiteral("ANTEC. PIX"), QStringLiteral("A"), false, false, false, QStringLiteral("C"),
             QStringLiteral("BANCO"), QStringLiteral("1.3"), QStringLiteral("ANTECIPAÇÃO EM PIX"));
        // The base has already cached the types, with the old description and without ANTEC. PIX;
        // caching again brings both changes to the windows.
        CachearTiposPrest(sessao_.DBSuporte());

        // Load 400: three batches whose orders add up to 1.000, 3.000 and
        // 2.000; load 500 is another load of the same day.
        const double totais[] = {1000, 3000, 2000};
        // Batch numbers and representatives are i + 1 and orders are 7001 + i, so batch 2 has
        // order 7002 and the largest total, 3.000. That is the batch where the tests expect every
        // anticipation of load 400.
        for (int i = 0; i < 3; ++i) {
            TLoteTeste l;
            l.numero = i + 1;
            l.carregamento = 400;
            l.vendedor = i + 1;
            l.chegada = hoje_;
            // 23 characters; the cash-book rows keep the first 15, "JOÃO BATISTA DO".
            l.motorista = QStringLiteral("JOÃO BATISTA DOS SANTOS");
            // The total is written on the batch and also given below as an order of the same
            // value, so both sources agree.
            l.totalPedidos = totais[i];
            rows_.Lote(l);
            Pedido(7001 + i, 10, i + 1, totais[i]);
        }
        // Batch 9 belongs to load 500, with representative 4, and serves to show that work on load
        // 400 leaves other loads alone.
        Lote(9, 500, 4);
        Pedido(7009, 20, 9, 500);

        // Written before the window is built, so the two anticipation items are switched on
        // whenever the window comes to read the file.
        EscreverIni(hostDir_ + QStringLiteral("/QTV.ini"), "[General]\r\nAntecipacaoReceitas=1\r\n");
        principal_ = AbrirPrincipal();
        // The cash-book rows are expected to carry this name in their cd column.
        sessao_.DefinirCentro(QStringLiteral("CD TESTE"));
    }

    void TearDown() override {
        // The window works on the session and the host directory, so it is closed before the base
        // removes the directory.
        principal_.reset();
        TAmbienteLancamentos::TearDown();
    }

    // Builds a window and searches the last 30 days up to today, which takes in the batches that
    // arrived on hoje_. Later changes to the tables do not show in its list until it searches
    // again, and several tests depend on that.
    std::unique_ptr<TFormPrincipal> AbrirPrincipal() {
        auto p = std::make_unique<TFormPrincipal>(sessao_);
        p->findChild<TEditData*>(QStringLiteral("Data1"))->SetData(hoje_.addDays(-30));
        p->findChild<TEditData*>(QStringLiteral("Data2"))->SetData(hoje_);
        p->BtConsultarClick();
        return p;
    }

    // The menu as the user opens it, then the item.
    void Item(const char* nome) {
        QMenu* menu = principal_->findChild<QMenu*>(QStringLiteral("PopupMenu3"));
        // Opening the menu is what sets the items' visible and enabled states, so it has to run
        // before they are checked.
        principal_->PopupMenu3Popup();
        QAction* a = menu->findChild<QAction*>(QLatin1String(nome));
        ASSERT_TRUE(a && a->isVisible() && a->isEnabled()) << nome;
        // The action runs to its end inside this call, dialogs included. Answers and modal
        // substitutes must therefore be in place before Item is called.
        a->trigger();
    }

    // What the user does in the anticipation window, and what it showed.
    struct TJanelaVista {
        QString numero;
        QStringList usuarios;
        // Neither an index nor -1, which Qt uses for "nothing chosen"; if the window never opens,
        // the -2 remains and the comparison with -1 fails.
        int escolhido = -2;
    };
    TJanelaVista Antecipar(double valor, const QString& destinatario) {
        TJanelaVista vista;
        // The lambda stands in for the user when the window would run modally. The substitute has
        // to live until Item returns, and the captured references stay valid because everything
        // happens within this function. A dialog of another class makes the dynamic_cast throw.
        TSubstituirModal modal([&](QDialog& d) {
            auto& j = dynamic_cast<TFormAntecipar&>(d);
            // The number, the users and the choice are read before anything is typed, so they show
            // the window as it opened.
            vista.numero = j.ENumero->text();
            for (int i = 0; i < j.CUsuario->count(); ++i) vista.usuarios << j.CUsuario->itemText(i);
            vista.escolhido = j.CUsuario->currentIndex();
            j.EValor->SetValor(valor);
            // findText gives -1 for a name that is not in the list, and -1 clears the choice; the
            // window then refuses for lack of a recipient.
            j.CUsuario->setCurrentIndex(j.CUsuario->findText(destinatario));
            j.BtOk->click();
            return j.result();
        });
        Item("AnteciparReceitas1");
        return vista;
    }

    // The text is appended as it is after "from", so a caller may pass a join or a where clause as
    // well as a table name.
    int Contar(const QString& tabela) {
        return rows_.Comando().Inteiro(QStringLiteral("select count(*) from ") + tabela);
    }
    // One row's columns joined with "|".
    QString Linha(const QString& sql, const QVariantList& valores = {}) {
        // Reads the first row only, so the query must pick out the row wanted. An empty result is
        // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
        // Where null must be told from empty, the query itself uses coalesce.
        TVexoIBQuery& q = rows_.Comando().Abrir(sql, valores);
        EXPECT_FALSE(q.IsEmpty()) << sql.toStdString();
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i) campos << q.Fields(i).AsString();
        return campos.join(QLatin1Char('|'));
    }
    // Reads the current row of the window's list as last searched, not the tables, so it also
    // tells whether the window refreshed itself.
    double Movimento() { return principal_->Carregamentos().FieldByName(QStringLiteral("MOVIMENTO")).AsFloat(); }

    // Leaves coddh unset, which lets a test tell these rows from the one the window writes.
    void Caixa(int prest, const QString& origem, double valor) {
        rows_.Sql(QStringLiteral("insert into caixaempresarial (deb_cre, valor, origem, prest)"
                                 " values ('CRÉDITO', :v, :o, :p)"),
                  {valor, origem, prest});
    }

    std::unique_ptr<TFormPrincipal> principal_;
};

// Follows one anticipation through all it writes. The cash row and the entry carry the server date
// 23/12/2026, while the protocol header is compared with the machine's current date.
TEST_F(TesteAntecipacao, TerceiraAntecipacaoNoLoteMaiorComCaixaELancamentoEProtocolo) {
    // Two earlier anticipations of this load; rows of other origins or
    // other loads do not count.
    Caixa(400, QStringLiteral("DNPREST"), 10);
    // Of the four rows, two have both load 400 and origin DNPREST, so the next number is 2 + 1 =
    // 3. Counting the DSPREST row or that of load 500 would give 4.
    Caixa(400, QStringLiteral("DNPREST"), 20);
    Caixa(400, QStringLiteral("DSPREST"), 30);
    Caixa(500, QStringLiteral("DNPREST"), 40);
    // The menu acts on the load selected in the list, so the test stops here if that is not 400.
    ASSERT_EQ(principal_->CarregamentoAtual(), 400);
    const int caixaAntes = Contar(QStringLiteral("caixaempresarial"));

    TDialogosRoteiro usuario;
    const TJanelaVista vista = Antecipar(1234.5, QStringLiteral("SYSDBA"));
    EXPECT_EQ(vista.numero, QStringLiteral("3"));
    EXPECT_EQ(vista.escolhido, -1) << "no recipient chosen at first";
    EXPECT_TRUE(vista.usuarios.contains(QStringLiteral("SYSDBA"))) << vista.usuarios.join(u',').toStdString();
    EXPECT_TRUE(vista.usuarios.contains(QStringLiteral("PUBLIC")));
    // Firebird keeps user names padded with blanks; a padded item would not be found by the exact
    // search in Antecipar.
    for (const QString& u : vista.usuarios) EXPECT_EQ(u, u.trimmed()) << u.toStdString();
    EXPECT_EQ(usuario.Textos(), QStringList{CONCLUIDA});

    // The credit row: the default description cut at 70 and the number.
    EXPECT_EQ(Contar(QStringLiteral("caixaempresarial")), caixaAntes + 1);
    // Only the row written by the window has a coddh. That key is 20 characters long, and the part
    // from position 19 is its last two, MV here and PC in the protocol header.
    EXPECT_EQ(Linha(QStringLiteral(
                  "select deb_cre, despesa, valor, descricao, movimento, origem, nf, cod_fornecedor, antecipado,"
                  " documento, tppagto, fechado, centro_custo, prest, pedido, nome_banco, agencia, conta, cd, data,"
                  " usuario, char_length(coddh), substring(coddh from 19)"
                  " from caixaempresarial where coddh is not null")),
              QStringLiteral("CRÉDITO|NT|1234.5|ANTECIPAÇÃO DE RECEITAS EM DINHEIRO ENTREGUE PELO MOTORISTA DURANTE A "
                             "-3|CAIXA|DNPREST|0|0|NÃO|JOÃO BATISTA DO|P|NÃO|1.2.05|400|0||||CD TESTE|23/12/2026|"
                             "SYSDBA|20|MV"));

    // The entry, on the batch of 3.000, due on the server date.
    EXPECT_EQ(Linha(QStringLiteral("select lote, tipo, escopo, valor, descricao, vencimento, status, centro_custo,"
                                   " centro_custo_str, operacao_vale_viagem, doc_numero, destino,"
                                   " coalesce(pedido, -1), coalesce(nome_banco, 'null') from lotes_prest")),
              QStringLiteral("2|ANTEC. DINHEIRO|A|1234.5|") + PADRAO +
                  QStringLiteral("|23/12/2026|PREST|1.2.05|ANTECIPAÇÕES|C||CAIXA|-1|null"));

    // The protocol: one header, one item whose name is cut at 60.
    EXPECT_EQ(Linha(QStringLiteral("select descricao, de, para, origem, data, substring(coddh from 19)"
                                   " from protocolos_mestre")),
              QStringLiteral("ANTECIPACAO DE RECEITAS DO CARREGAMENTO:400|SYSDBA|SYSDBA|PREST|23/12/2026|PC")
                  .replace(QStringLiteral("23/12/2026"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    // The join counts the item only if it carries the key of its header, so an orphan item would
    // give 0.
    EXPECT_EQ(Contar(QStringLiteral("protocolos_itens i join protocolos_mestre m on m.coddh = i.coddh")), 1);
    // The item starts with a number that differs between runs, so the pattern accepts 1 to 9
    // digits there. The 60 characters are counted from the name on, without that number, and the
    // bars are escaped because they come from Linha.
    const QString item = Linha(QStringLiteral("select historico, documento, valor from protocolos_itens"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{1,9} - ANTECIPAÇÃO DE RECEITAS EM DINHEIRO ENTREGUE PELO MOTORISTA "
                                          "\\|PREST-400\\|1234.5$"))
            .match(item)
            .hasMatch())
        << item.toStdString();

    EXPECT_DOUBLE_EQ(Movimento(), 1234.5) << "the list was searched again";
}

TEST_F(TesteAntecipacao, JanelaRecusaValorEDestinatarioEFechadaNaoGravaNada) {
    // The first case breaks both rules and expects the message about the value, so the value is
    // checked before the recipient. The last two expect the message about the typed text even
    // though a recipient is chosen.
    const struct {
        const char* nome;
        QString valor;  // as typed
        QString destinatario;
        QString aviso;
        const char* foco;
    } casos[] = {
        {"zero, no recipient", QStringLiteral("0,00"), QString(), QStringLiteral("Valor Inválido."), "EValor"},
        {"negative", QStringLiteral("-10,00"), QStringLiteral("SYSDBA"), QStringLiteral("Valor Inválido."), "EValor"},
        {"no recipient", QStringLiteral("10,00"), QString(), QStringLiteral("Destinatário do protocolo inválido."),
         "CUsuario"},
        // A point that groups no thousands: no amount at all, whoever receives it.
        {"point as decimals", QStringLiteral("12.34"), QStringLiteral("SYSDBA"),
         AvisoValorDigitado(QStringLiteral("12.34")), "EValor"},
        {"points astray", QStringLiteral("1.2.3,4"), QStringLiteral("SYSDBA"),
         AvisoValorDigitado(QStringLiteral("1.2.3,4")), "EValor"},
    };
    // The whole round is repeated for each way of closing the window, since both must leave the
    // tables empty.
    for (const char* fechar : {"Cancelar", "Esc"}) {
        TDialogosRoteiro usuario;
        QStringList focos;
        bool abertaAposRecusas = true;
        TSubstituirModal modal([&](QDialog& d) {
            auto& j = dynamic_cast<TFormAntecipar&>(d);
            // Without an active window focusWidget() has nothing dependable to return, and the
            // focus checks below would mean nothing.
            EXPECT_TRUE(Ativar(j));
            if (QLatin1String(fechar) == QLatin1String("Cancelar")) {
                // Activating the layout places the widgets before the picture is taken.
                if (j.layout()) j.layout()->activate();
                j.grab().save(DiretorioDosTestes() + QStringLiteral("/antecipar.png"));
            }
            for (const auto& c : casos) {
                // setText puts in the raw text as a user types it; SetValor takes a number and
                // could not express "12.34" or "1.2.3,4".
                j.EValor->setText(c.valor);
                j.CUsuario->setCurrentIndex(j.CUsuario->findText(c.destinatario));
                j.BtOk->click();
                // Taken right after each refusal, while the window is open, because the next case
                // moves on from there.
                focos << (Foco() ? Foco()->objectName() : QString());
                // A refusal must leave the window visible and its result at 0, the value before
                // any accept. The flag is chained with &&, so one failure in the round is not
                // hidden by later cases.
                abertaAposRecusas = abertaAposRecusas && j.isVisible() && j.result() == 0;
            }
            if (QLatin1String(fechar) == QLatin1String("Cancelar"))
                j.BtCancelar->click();
            else
                QTest::keyClick(Foco(), Qt::Key_Escape);
            // The result of the closed window goes back to the caller of the modal run, as it
            // would with a real user.
            return j.result();
        });
        Item("AnteciparReceitas1");
        QStringList avisos, esperados;
        for (const auto& c : casos) {
            avisos << c.aviso;
            esperados << QLatin1String(c.foco);
        }
        // Five cases must give exactly five messages in their order, so closing the window adds no
        // message of its own.
        EXPECT_EQ(usuario.Textos(), avisos) << fechar;
        EXPECT_EQ(focos, esperados) << fechar;
        EXPECT_TRUE(abertaAposRecusas) << fechar;
        for (const char* tabela : {"caixaempresarial", "lotes_prest", "protocolos_mestre", "protocolos_itens"})
            EXPECT_EQ(Contar(QLatin1String(tabela)), 0) << fechar << ' ' << tabela;
    }
}

TEST_F(TesteAntecipacao, CancelarSemAntecipacoesGravaDebitoZero) {
    // "Não" to either question: nothing is written.
    const std::vector<bool> respostas[] = {{false}, {true, false}};
    // Each script holds as many answers as questions expected, and mid() cuts the list to that
    // length: {false} expects the first question alone, {true, false} expects both.
    for (const auto& r : respostas) {
        TDialogosRoteiro usuario;
        for (bool b : r) usuario.Responder(b);
        Item("CancelarAntecipaodeReceitas1");
        EXPECT_EQ(usuario.Textos(), (QStringList{PERGUNTA1, PERGUNTA2}.mid(0, int(r.size()))));
        EXPECT_EQ(Contar(QStringLiteral("caixaempresarial")), 0);
    }

    // Worth 80 and in the same load, yet it must neither enter the debit, which stays 0, nor be
    // deleted.
    rows_.Lancamento(Lancamento(2, 7002, 80));  // an entry of another type stays
    TDialogosRoteiro usuario;
    usuario.Responder(true).Responder(true);
    Item("CancelarAntecipaodeReceitas1");
    EXPECT_EQ(usuario.Textos(), (QStringList{PERGUNTA1, PERGUNTA2, CANCELADA}));
    // The debit row is written even with nothing to cancel. Its description starts with "EST:",
    // and those 4 characters count in the limit of 70, so 66 of the default text remain, ending in
    // "DURANT".
    EXPECT_EQ(Linha(QStringLiteral("select deb_cre, despesa, valor, descricao, movimento, origem, documento,"
                                   " centro_custo, prest, cd, data from caixaempresarial")),
              QStringLiteral("DÉBITO|NT|0|EST:ANTECIPAÇÃO DE RECEITAS EM DINHEIRO ENTREGUE PELO MOTORISTA DURANT|"
                             "CAIXA|DNPREST|JOÃO BATISTA DO|1.2.05|400|CD TESTE|23/12/2026"));
    EXPECT_EQ(Contar(QStringLiteral("lotes_prest")), 1);
}

TEST_F(TesteAntecipacao, DuasAntecipacoesDoMesmoLoteSaemJuntasComDebitoDaSoma) {
    TDialogosRoteiro usuario;
    // The first anticipation finds no earlier cash row and is number 1; the credit it writes makes
    // the second number 2.
    EXPECT_EQ(Antecipar(100, QStringLiteral("SYSDBA")).numero, QStringLiteral("1"));
    EXPECT_EQ(Antecipar(50, QStringLiteral("PUBLIC")).numero, QStringLiteral("2"));
    // Sorted by value, so 50 comes before 100; both sit on batch 2 although they were made
    // separately.
    EXPECT_EQ(rows_.Comando().Texto(QStringLiteral("select list(lote || ':' || cast(valor as integer), ' ') from"
                                                   " (select lote, valor from lotes_prest order by valor)")),
              QStringLiteral("2:50 2:100"));
    // What the cancellation must leave: an entry of another type on the same
    // batch, and an anticipation of another load.
    rows_.Lancamento(Lancamento(2, 7002, 80));
    // No order is set: an anticipation belongs to a batch only. Batch 9 is of load 500, so the
    // cancellation for load 400 must pass it by.
    TLancamentoTeste outra;
    outra.lote = 9;
    outra.valor = 70;
    outra.tipo = QStringLiteral("ANTEC. DINHEIRO");
    outra.escopo = QStringLiteral("A");
    rows_.Lancamento(outra);
    // The last two entries went straight to the table, so the list has to be searched again before
    // its total is read.
    principal_->BtConsultarClick();
    // 100 + 50 + 80 of load 400; the 70 of load 500 is not part of it.
    EXPECT_DOUBLE_EQ(Movimento(), 230);

    usuario.Limpar();
    usuario.Responder(true).Responder(true);
    Item("CancelarAntecipaodeReceitas1");
    EXPECT_EQ(usuario.Textos().last(), CANCELADA);
    // The two anticipations of load 400 are gone, while the same type on batch 9 and the other
    // type on batch 2 remain.
    EXPECT_EQ(rows_.Comando().Texto(QStringLiteral("select list(lote || ':' || tipo, ' ') from"
                                                   " (select lote, tipo from lotes_prest order by lote)")),
              QStringLiteral("2:DINHEIRO 9:ANTEC. DINHEIRO"));
    // The two credits and their protocols stay; one debit of 150.
    EXPECT_EQ(
        rows_.Comando().Texto(QStringLiteral("select list(deb_cre || ':' || cast(valor as integer), ' ') from"
                                             " (select deb_cre, valor from caixaempresarial order by data_hora)")),
        QStringLiteral("CRÉDITO:100 CRÉDITO:50 DÉBITO:150"));
    // The cancellation adds a debit and does not take back what was already recorded, so both
    // protocol headers are still there.
    EXPECT_EQ(Contar(QStringLiteral("protocolos_mestre")), 2);
    // 230 less the 150 cancelled, read without a search by the test itself.
    EXPECT_DOUBLE_EQ(Movimento(), 80) << "the list was searched again";
}

// Another clerk closed load 400 after this list was searched: the menu still
// offers both items, and both are refused with nothing written. (A refusal
// searches the list again, which then no longer shows the load: each item is
// tried on a list searched while the load was open.)
TEST_F(TesteAntecipacao, CargaFinalizadaDepoisDaConsultaRecusaAntecipacaoECancelamento) {
    rows_.Lancamento(Lancamento(2, 7002, 80));
    // The open status is whatever the builder gave the batch, so it is saved here to be put back
    // exactly before the second attempt.
    const QString aberto = rows_.Comando().Texto(QStringLiteral("select first 1 status from lotes_mestre where carregamento = 400"));
    const QString recusa = QStringLiteral("O carregamento já está finalizado.");
    // Changes the tables behind the window's back, so its list goes on showing the load as open.
    auto fecharPorOutro = [this] {
        rows_.Sql(QStringLiteral("update lotes_mestre set status = 'BAIXADO', fechado = 'SIM' where carregamento = 400"));
    };
    fecharPorOutro();
    {
        TDialogosRoteiro usuario;
        // Both questions are answered yes and the refusal comes as the third text: the state of
        // the load is checked again after the answers.
        usuario.Responder(true).Responder(true);
        Item("CancelarAntecipaodeReceitas1");
        EXPECT_EQ(usuario.Textos(), (QStringList{PERGUNTA1, PERGUNTA2, recusa}));
    }
    rows_.Sql(QStringLiteral("update lotes_mestre set status = :s, fechado = 'NÃO' where carregamento = 400"), {aberto});
    // The refusal emptied the old window's list of this load, so a new window is opened while the
    // load is open again, and only then is it closed once more.
    principal_ = AbrirPrincipal();
    fecharPorOutro();
    {
        TDialogosRoteiro usuario;
        // The window is filled in and confirmed as usual; the refusal comes on confirming, in
        // place of the success message.
        Antecipar(100, QStringLiteral("SYSDBA"));
        EXPECT_EQ(usuario.Textos(), QStringList{recusa});
    }
    // Counted once for both attempts: neither left a cash row or a protocol, and the one entry is
    // the 80 inserted at the start.
    EXPECT_EQ(Contar(QStringLiteral("caixaempresarial")), 0);
    EXPECT_EQ(Contar(QStringLiteral("protocolos_mestre")), 0);
    EXPECT_EQ(Contar(QStringLiteral("lotes_prest")), 1);
}

// An anticipation another clerk is changing right now: the cancellation
// waits for it a bounded time, then says so in Portuguese and writes nothing.
TEST_F(TesteAntecipacao, CancelamentoComAntecipacaoSendoAlteradaRecusaSemGravar) {
    {
        // The first script ends with this block, so the one made below starts without its texts.
        TDialogosRoteiro usuario;
        Antecipar(100, QStringLiteral("SYSDBA"));
    }
    // One credit is already there from the anticipation above, so the later check compares with
    // this count and not with zero.
    const int caixa = Contar(QStringLiteral("caixaempresarial"));
    // A second transaction on the same connection plays the other clerk; its uncommitted change is
    // a conflict for the window's own transaction.
    TVexoIBTransaction outro;
    outro.SetDefaultDatabase(&sessao_.AIBQTV());
    TVexoIBQuery q;
    q.Database = &sessao_.AIBQTV();
    q.Transaction = &outro;
    outro.StartTransaction();
    // Setting a value to itself is enough: Firebird still makes a new version of the row, which
    // holds off other writers until this transaction ends.
    q.SQL().Add(QStringLiteral("update lotes_prest set valor = valor where tipo = 'ANTEC. DINHEIRO'"));
    q.ExecSQL();
    TDialogosRoteiro usuario;
    usuario.Responder(true).Responder(true);
    // Runs on the same thread that will roll the other transaction back afterwards, so the lock
    // cannot go away while the window waits. An unbounded wait would hang the test here.
    Item("CancelarAntecipaodeReceitas1");
    // The lock is released before the checks, so a failed expectation does not leave it behind.
    outro.Rollback();
    EXPECT_EQ(usuario.Textos(),
              (QStringList{PERGUNTA1, PERGUNTA2,
                           QStringLiteral("Os lançamentos do carregamento 400 estão sendo alterados por outro usuário."
                                          " Nada foi cancelado; tente de novo em instantes.")}));
    EXPECT_EQ(Contar(QStringLiteral("caixaempresarial")), caixa);
    EXPECT_EQ(Contar(QStringLiteral("lotes_prest where tipo = 'ANTEC. DINHEIRO'")), 1);
}

TEST_F(TesteAntecipacao, ItensDoMenuSoAparecemPelaConfiguracao) {
    const struct {
        // Only the key in the section General counts. The case in lower case with "sim" shows that
        // letter case does not matter and that 1 is not the only way to say yes; a blank, a 0 or a
        // missing key hides the items.
        const char* nome;
        QByteArray ini;  // empty: no file
        bool visivel;
    } casos[] = {
        {"no QTV.ini", {}, false},
        {"key missing", "[General]\r\nStoreDefault=CD TESTE\r\n", false},
        {"turned on", "[General]\r\nStoreDefault=CD TESTE\r\nAntecipacaoReceitas=1\r\n", true},
        {"turned off", "[General]\r\nAntecipacaoReceitas=0\r\n", false},
        {"written as sim", "[general]\r\nantecipacaoreceitas=sim\r\n", true},
        {"blank", "[General]\r\nAntecipacaoReceitas=\r\n", false},
        {"other section", "[Outra]\r\nAntecipacaoReceitas=1\r\n", false},
    };
    const QString ini = hostDir_ + QStringLiteral("/QTV.ini");
    for (const auto& c : casos) {
        // Clears the file of SetUp or of the previous case, so that the first case really has
        // none.
        QFile::remove(ini);
        if (!c.ini.isEmpty()) EscreverIni(ini, c.ini);
        // A new window for each case, so that no setting read by the previous one can carry over.
        principal_ = AbrirPrincipal();
        QMenu* menu = principal_->findChild<QMenu*>(QStringLiteral("PopupMenu3"));
        principal_->PopupMenu3Popup();
        for (const char* nome : {"N3", "AnteciparReceitas1", "CancelarAntecipaodeReceitas1"}) {
            QAction* a = menu->findChild<QAction*>(QLatin1String(nome));
            // A missing action stops the test; otherwise it could not be told from one that is
            // merely hidden.
            ASSERT_TRUE(a) << nome;
            EXPECT_EQ(a->isVisible(), c.visivel) << c.nome << ' ' << nome;
        }
    }

    // Shown, they follow the entries: disabled on an empty list.
    EscreverIni(ini, "[General]\r\nAntecipacaoReceitas=1\r\n");
    principal_ = AbrirPrincipal();
    // From 24/09/2026 to 24/10/2026, a period that ends before the arrival of the batches, so the
    // search finds nothing.
    principal_->findChild<TEditData*>(QStringLiteral("Data1"))->SetData(hoje_.addDays(-90));
    principal_->findChild<TEditData*>(QStringLiteral("Data2"))->SetData(hoje_.addDays(-60));
    principal_->BtConsultarClick();
    // An empty list gives load 0; the check makes sure that the disabled items are due to that.
    ASSERT_EQ(principal_->CarregamentoAtual(), 0);
    principal_->PopupMenu3Popup();
    QMenu* menu = principal_->findChild<QMenu*>(QStringLiteral("PopupMenu3"));
    // The actions are looked up directly because Item() insists on an enabled one.
    for (const char* nome : {"AnteciparReceitas1", "CancelarAntecipaodeReceitas1"})
        EXPECT_FALSE(menu->findChild<QAction*>(QLatin1String(nome))->isEnabled()) << nome;
}

}  // namespace
