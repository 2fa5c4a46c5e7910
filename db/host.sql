/*
  Database of one distribution centre (the host ERP's main database).

  Only the tables, columns, procedures and generator the settlement module
  works with, plus the few columns the host keeps beside them. The database
  is created with default character set UTF8, dialect 3. Every object is
  granted to PUBLIC: the users of the office log in with their own database
  names and the host does not manage finer privileges for this module.
*/

/* ---------------------------------------------------------------- masters */

create table clientes (
  codigo        integer not null,
  nome_razao    varchar(50),
  cpf_cnpj      varchar(18),          -- stored with punctuation, as typed
  rg_ie         varchar(19),
  endereco      varchar(60),
  bairro        varchar(30),
  cidade        varchar(30),
  uf            varchar(2),
  telefone      varchar(20),
  constraint pk_clientes primary key (codigo)
);
create index ix_clientes_cpf_cnpj on clientes (cpf_cnpj);
create index ix_clientes_nome on clientes (nome_razao);

create table vendedores (
  codigo            integer not null,
  nome              varchar(50),
  funcao            varchar(20),      -- "SUPERVISOR", "VENDEDOR", "TELEVENDAS"
  cod_fornecedor    integer,
  ativo             varchar(3),
  televendas        varchar(3),
  calculo_comissao  varchar(20),      -- "PERCENTUAL" or another method
  cod_supervisor    integer,
  constraint pk_vendedores primary key (codigo)
);
create index ix_vendedores_nome on vendedores (nome);

create table motorista (
  nome   varchar(50) not null,
  ativo  varchar(3),
  cnh    varchar(20),
  constraint pk_motorista primary key (nome)
);

create table produtos (
  codigo             integer not null,
  nome               varchar(50),
  unidade            varchar(3),
  custo_saida        double precision,
  despesa            double precision,   -- percentage of the sale
  comissao           double precision,   -- percentage of the sale
  estoque_atual      double precision,
  codigo_referencia  integer,            -- product whose stock moves
  preco_venda        double precision,
  constraint pk_produtos primary key (codigo)
);
create index ix_produtos_referencia on produtos (codigo_referencia);

create table tipo_prest_favorecidos (
  codigo       integer not null,    -- FAVORECIDO_PADRAO of an entry type
  cod_destino  integer not null     -- customer that receives the receivable
);
create index ix_tp_favorecidos_codigo on tipo_prest_favorecidos (codigo);

/* ----------------------------------------------------------------- orders */

create table pedidos_mestre (
  pedido        integer not null,
  data          date,
  cod_cliente   integer,
  cod_vendedor  integer,
  vend_extra    integer,            -- telesales representative, 0/null: none
  coddh         varchar(20),
  baixado       varchar(3),
  status        varchar(20),
  total         double precision,
  comissao      double precision,
  numero_nfe    integer,
  constraint pk_pedidos_mestre primary key (pedido)
);
create index ix_pedidos_mestre_cliente on pedidos_mestre (cod_cliente);
create index ix_pedidos_mestre_vendedor on pedidos_mestre (cod_vendedor);
create index ix_pedidos_mestre_vend_extra on pedidos_mestre (vend_extra);
create index ix_pedidos_mestre_coddh on pedidos_mestre (coddh);
create index ix_pedidos_mestre_data on pedidos_mestre (data);

create table pedidos_produtos (
  cod_pedido          integer not null,
  codigo              integer not null,
  nome                varchar(30),
  sequencia           integer,
  unidade             varchar(3),
  tipo_pagamento      varchar(1),   -- "1" cash, "2" 30, "3" 30/60, "4" 30/60/90 days
  quantidade          integer,
  valor_unitario      double precision,
  valor_original      double precision,
  comissao            double precision,
  comissao_adicional  double precision,
  codigo_referencia   integer
);
create index ix_pedidos_produtos_pedido on pedidos_produtos (cod_pedido);
create index ix_pedidos_produtos_codigo on pedidos_produtos (codigo);

create table pedidos_palm (
  pedido  integer not null,
  pgto    varchar(200),
  status  varchar(20),
  constraint pk_pedidos_palm primary key (pedido)
);

/* ------------------------------------------------------------------ loads */

create table lotes_mestre (
  numero               integer not null,
  carregamento         integer,
  cod_vendedor         integer,
  status               varchar(10),   -- "PREST" open, "BAIXADO" closed
  fechado              varchar(3),
  data_saida           date,
  data_chegada         date,
  data_fechamento      date,
  veiculo              varchar(8),
  motorista            varchar(50),
  motivo_erro          blob sub_type text,
  total_pedidos        double precision,
  vale_viagem          double precision,
  litros_combustiveis  double precision,
  km_inicial           double precision,
  km_final             double precision,
  restauracoes         integer,
  constraint pk_lotes_mestre primary key (numero)
);
create index ix_lotes_mestre_carregamento on lotes_mestre (carregamento);
create index ix_lotes_mestre_status on lotes_mestre (status);
create index ix_lotes_mestre_vendedor on lotes_mestre (cod_vendedor);
create index ix_lotes_mestre_chegada on lotes_mestre (data_chegada);
create index ix_lotes_mestre_fechamento on lotes_mestre (data_fechamento);

create table lotes_pedidos (
  num_lote   integer not null,
  pedido     integer not null,
  tipo       varchar(15),   -- "VENDA", "MOSTRUARIO", "TROCA", "TRANSFERENCIA", "ANTERIOR"
  usuario    varchar(50),
  data_hora  timestamp
);
create index ix_lotes_pedidos_lote on lotes_pedidos (num_lote);
create index ix_lotes_pedidos_pedido on lotes_pedidos (pedido);

create table lotes_prest (
  lote                  integer not null,
  pedido                integer,
  tipo                  varchar(15),
  descricao             varchar(100),
  valor                 double precision,
  usuario               varchar(50),
  vencimento            date,
  status                varchar(10),
  centro_custo          varchar(30),
  centro_custo_str      varchar(50),
  operacao_vale_viagem  varchar(1),
  doc_numero            varchar(20),
  destino               varchar(10),
  escopo                varchar(1),
  nominal               varchar(3),
  agencia               varchar(10),
  conta                 varchar(15),
  nome_banco            varchar(30),
  momento               timestamp
);
create index ix_lotes_prest_lote on lotes_prest (lote);
create index ix_lotes_prest_pedido on lotes_prest (pedido);
create index ix_lotes_prest_tipo on lotes_prest (tipo);

create table lotes_devolucoes (
  num_lote        integer not null,
  pedido          integer,
  codigo          integer,
  sequencia       integer,
  quantidade      integer,
  valor_unitario  double precision,
  tipo            varchar(10),    -- "NORMAL" or "ANTERIOR"
  voltar_estoque  varchar(3),
  obs             varchar(100),
  usuario         varchar(50),
  data_hora       timestamp
);
create index ix_lotes_devolucoes_lote on lotes_devolucoes (num_lote);
create index ix_lotes_devolucoes_pedido on lotes_devolucoes (pedido);

create table lotes_mercadoria (
  num_lote        integer not null,
  cod_cliente     integer,
  descricao       varchar(80),
  quantidade      integer,
  valor_unitario  double precision,
  usuario         varchar(50),
  data_hora       timestamp
);
create index ix_lotes_mercadoria_lote on lotes_mercadoria (num_lote);

/* ---------------------------------------------------------------- ledgers */

create table caixaempresarial (
  data            date,
  data_hora       timestamp,
  usuario         varchar(50),
  deb_cre         varchar(10),
  despesa         varchar(3),
  valor           double precision,
  descricao       varchar(200),
  movimento       varchar(20),
  origem          varchar(20),
  nf              varchar(20),
  cod_fornecedor  integer,
  antecipado      varchar(3),
  documento       varchar(30),
  tppagto         varchar(2),
  fechado         varchar(3),
  coddh           varchar(20),
  centro_custo    varchar(30),
  prest           integer,
  pedido          integer,
  nome_banco      varchar(30),
  agencia         varchar(10),
  conta           varchar(15),
  cd              varchar(30)
);
create index ix_caixaempresarial_prest on caixaempresarial (prest);
create index ix_caixaempresarial_data on caixaempresarial (data);
create index ix_caixaempresarial_coddh on caixaempresarial (coddh);

create table contas_receber (
  data_hora           timestamp,
  codigo_cliente      integer,
  nome_cliente        varchar(50),
  documento           varchar(20),
  data_emissao        date,
  vencimento          date,
  valor               double precision,
  historico           varchar(100),
  baixado             varchar(3),
  prest               integer,
  pedido              integer,
  vendedor            integer,
  nome                varchar(50),
  valor_baixado       double precision,
  perdido             varchar(3),
  juros               double precision,
  usuario             varchar(50),
  cobranca            varchar(3),
  cd                  varchar(30),
  coddh               varchar(20),
  comissao_estornada  varchar(3),
  tipo_documento      varchar(2),
  nominal             varchar(3),
  centro_custo        varchar(30)
);
create index ix_contas_receber_prest on contas_receber (prest);
create index ix_contas_receber_documento on contas_receber (documento);
create index ix_contas_receber_vencimento on contas_receber (vencimento);

create table contas_pagar (
  documento       varchar(20),
  data_emissao    date,
  vencimento      date,
  historico       varchar(100),
  cod_fornecedor  integer,
  baixado         varchar(3),
  prest           integer,
  valor           double precision
);
create index ix_contas_pagar_prest on contas_pagar (prest);
create index ix_contas_pagar_documento on contas_pagar (documento);

create table custo (
  referencia      date,
  cliente         integer,
  pedido          integer,
  tipopg          varchar(2),
  quant           integer,
  valor_bruto     double precision,
  despesa         double precision,
  valor_liquido   double precision,
  diferenca_icms  double precision,
  produto         integer,
  cod_vendedor    integer,
  prest           integer,
  varejo          varchar(3)
);
create index ix_custo_prest on custo (prest);
create index ix_custo_pedido on custo (pedido);
create index ix_custo_referencia on custo (referencia);

create table comissao (
  coddh            varchar(20),
  data             date,
  codigo_vendedor  integer,
  lote             integer,
  historico        varchar(100),
  valor            double precision,
  usuario          varchar(50),
  hora             time,
  codigo_cliente   integer,
  documento        varchar(20),
  venda            double precision,
  motorista        varchar(50),
  centro_custo     varchar(30)
);
create index ix_comissao_lote on comissao (lote);
create index ix_comissao_vendedor on comissao (codigo_vendedor);

create table prolabores (
  coddh              varchar(20),
  data               date,
  codigo_favorecido  integer,
  lote               integer,
  historico          varchar(100),
  valor              double precision,
  usuario            varchar(50),
  hora               time,
  documento          varchar(20),
  venda              double precision,
  motorista          varchar(50),
  centro_custo       varchar(30)
);
create index ix_prolabores_lote on prolabores (lote);

create table protocolos_mestre (
  descricao  varchar(200),
  de         varchar(50),
  para       varchar(50),
  coddh      varchar(20),
  data       date,
  origem     varchar(10)
);
create index ix_protocolos_mestre_coddh on protocolos_mestre (coddh);

create table protocolos_itens (
  coddh      varchar(20),
  historico  varchar(100),
  documento  varchar(20),
  valor      double precision
);
create index ix_protocolos_itens_coddh on protocolos_itens (coddh);

/* ------------------------------------------------ generator and exceptions */

-- Numbers the rows of the closing's cost query so identical rows stay apart.
create generator seq_custo;

create exception e_pedido_inexistente 'Pedido não encontrado';
create exception e_sem_lote_aberto 'Não há lote aberto para o representante do pedido';

/* ------------------------------------------------------------- procedures */

set term ^ ;

/* Puts an order into the newest open batch of its representative as a sale
   and brings that batch's total up to date. An order already in a batch is
   left alone, so running it twice does no harm. */
create procedure criar_lote (num_pedido integer)
as
  declare variable vendedor integer;
  declare variable lote integer;
begin
  if (exists(select 1 from lotes_pedidos where pedido = :num_pedido)) then
    exit;

  select cod_vendedor from pedidos_mestre where pedido = :num_pedido
    into :vendedor;
  if (vendedor is null) then
    exception e_pedido_inexistente;

  select max(numero) from lotes_mestre
   where cod_vendedor = :vendedor and status = 'PREST'
    into :lote;
  if (lote is null) then
    exception e_sem_lote_aberto;

  insert into lotes_pedidos (num_lote, pedido, tipo, usuario, data_hora)
  values (:lote, :num_pedido, 'VENDA', current_user, current_timestamp);

  update lotes_mestre
     set total_pedidos = (select coalesce(sum(pp.quantidade * pp.valor_unitario), 0)
                            from lotes_pedidos lp
                            join pedidos_produtos pp on pp.cod_pedido = lp.pedido
                           where lp.num_lote = :lote)
   where numero = :lote;
end^

/* Loads the bills the billing issued for the orders of a load's open batches
   as settlement entries: one "BOLETO" per invoiced order sold on term, due 30
   days after the order, under the duplicatas cost centre of the billing.
   With "SIM" the bills loaded before are replaced; otherwise only orders
   without a bill get one. */
create procedure p_lanca_doc_prest (num_carregamento integer, substituir varchar(3))
as
  declare variable lote integer;
  declare variable pedido integer;
  declare variable nfe integer;
  declare variable data_pedido date;
  declare variable valor_prazo double precision;
begin
  if (substituir = 'SIM') then
    delete from lotes_prest lp
     where lp.tipo = 'BOLETO'
       and lp.descricao starting with 'DUPLICATA EMITIDA'
       and lp.lote in (select numero from lotes_mestre
                        where carregamento = :num_carregamento and status = 'PREST');

  for select lm.numero, pm.pedido, pm.numero_nfe, pm.data,
             sum(pp.quantidade * pp.valor_unitario)
        from lotes_mestre lm
        join lotes_pedidos lpd on lpd.num_lote = lm.numero
        join pedidos_mestre pm on pm.pedido = lpd.pedido
        join pedidos_produtos pp on pp.cod_pedido = pm.pedido
       where lm.carregamento = :num_carregamento
         and lm.status = 'PREST'
         and coalesce(pm.numero_nfe, 0) > 0
         and pp.tipo_pagamento in ('2', '3', '4')
       group by lm.numero, pm.pedido, pm.numero_nfe, pm.data
        into :lote, :pedido, :nfe, :data_pedido, :valor_prazo
  do
  begin
    if (not exists(select 1 from lotes_prest
                    where pedido = :pedido and tipo = 'BOLETO')) then
      insert into lotes_prest (lote, pedido, tipo, descricao, valor, usuario,
                               vencimento, status, centro_custo, centro_custo_str,
                               operacao_vale_viagem, doc_numero, destino, escopo,
                               nominal, agencia, conta, nome_banco, momento)
      values (:lote, :pedido, 'BOLETO', 'DUPLICATA EMITIDA NF ' || :nfe, :valor_prazo,
              current_user, :data_pedido + 30, 'PREST', '1.1.03', 'DUPLICATAS',
              'C', cast(:nfe as varchar(20)), 'RECEBER', 'P',
              'NÃO', '', '', '', current_timestamp);
  end
end^

/* Telesales commission of a load: 1 % of what each telesales representative
   (the order's vend_extra) sold in the load's sale and display orders. */
create procedure p_vend_com_televendas (num_carregamento integer)
returns (cod_vendedor integer,
         comissao_representante double precision,
         total_venda double precision)
as
begin
  for select pm.vend_extra,
             sum(pp.quantidade * pp.valor_unitario)
        from lotes_mestre lm
        join lotes_pedidos lpd on lpd.num_lote = lm.numero
        join pedidos_mestre pm on pm.pedido = lpd.pedido
        join pedidos_produtos pp on pp.cod_pedido = pm.pedido
       where lm.carregamento = :num_carregamento
         and coalesce(pm.vend_extra, 0) > 0
         and lpd.tipo in ('VENDA', 'MOSTRUARIO')
       group by pm.vend_extra
        into :cod_vendedor, :total_venda
  do
  begin
    comissao_representante = total_venda * 0.01;
    suspend;
  end
end^

/* The orders behind one telesales representative's commission in a load,
   with the customer's previous order date as the last visit and the days
   since it. */
create procedure p_per_com_televendas (cod_vendedor_tv integer, num_carregamento integer)
returns (pedido integer,
         data date,
         cod_cliente integer,
         nome_razao varchar(50),
         cidade varchar(30),
         uf varchar(2),
         venda double precision,
         comissao_pedido double precision,
         comissao_representante double precision,
         ultima_visita date,
         dias integer)
as
begin
  for select pm.pedido, pm.data, pm.cod_cliente, c.nome_razao, c.cidade, c.uf,
             sum(pp.quantidade * pp.valor_unitario),
             sum(pp.quantidade * pp.valor_unitario * pp.comissao / 100)
        from lotes_mestre lm
        join lotes_pedidos lpd on lpd.num_lote = lm.numero
        join pedidos_mestre pm on pm.pedido = lpd.pedido
        join pedidos_produtos pp on pp.cod_pedido = pm.pedido
        left join clientes c on c.codigo = pm.cod_cliente
       where lm.carregamento = :num_carregamento
         and pm.vend_extra = :cod_vendedor_tv
         and lpd.tipo in ('VENDA', 'MOSTRUARIO')
       group by pm.pedido, pm.data, pm.cod_cliente, c.nome_razao, c.cidade, c.uf
        into :pedido, :data, :cod_cliente, :nome_razao, :cidade, :uf,
             :venda, :comissao_pedido
  do
  begin
    comissao_representante = venda * 0.01;
    ultima_visita = null;
    select max(a.data) from pedidos_mestre a
     where a.cod_cliente = :cod_cliente and a.data < :data
      into :ultima_visita;
    dias = coalesce(data - ultima_visita, 0);
    suspend;
  end
end^

set term ; ^

/* ----------------------------------------------------------------- grants */

grant all on clientes to public;
grant all on vendedores to public;
grant all on motorista to public;
grant all on produtos to public;
grant all on tipo_prest_favorecidos to public;
grant all on pedidos_mestre to public;
grant all on pedidos_produtos to public;
grant all on pedidos_palm to public;
grant all on lotes_mestre to public;
grant all on lotes_pedidos to public;
grant all on lotes_prest to public;
grant all on lotes_devolucoes to public;
grant all on lotes_mercadoria to public;
grant all on caixaempresarial to public;
grant all on contas_receber to public;
grant all on contas_pagar to public;
grant all on custo to public;
grant all on comissao to public;
grant all on prolabores to public;
grant all on protocolos_mestre to public;
grant all on protocolos_itens to public;

grant execute on procedure criar_lote to public;
grant execute on procedure p_lanca_doc_prest to public;
grant execute on procedure p_vend_com_televendas to public;
grant execute on procedure p_per_com_televendas to public;

grant usage on generator seq_custo to public;
grant usage on exception e_pedido_inexistente to public;
grant usage on exception e_sem_lote_aberto to public;

commit;
