/*
  Support database shared by every distribution centre: entry types of the
  settlement, bank accounts, the cost-centre tree, company settings and the
  branches with the location of their databases. Created with default
  character set UTF8, dialect 3; every table is granted to PUBLIC.
*/

create table tipos_prest (
  descricao             varchar(15) not null,
  escopo                varchar(1),     -- "P" per order, "G" general, "A" anticipation
  tem_documento         varchar(3),
  tem_vencimento        varchar(3),
  tem_nominal           varchar(3),
  operacao_vale_viagem  varchar(1),     -- "D" negative, "C" as typed, "N" with counter-entry
  destino               varchar(10),    -- "RECEBER", "PAGAR", "MEMO" or a movement code
  raiz_centro_custo     varchar(30),
  descricao_padrao      varchar(100),
  tag1                  varchar(10),    -- "DNPREST" cash credit, "DSPREST" expense
  d1                    integer,
  d2                    integer,
  favorecido_padrao     integer,
  filial_destino        varchar(20),
  constraint pk_tipos_prest primary key (descricao)
);

create table contas_bancarias (
  codigo        integer not null,
  descricao     varchar(50),
  numero_banco  varchar(3),
  nome_banco    varchar(30),
  agencia       varchar(10),
  conta         varchar(15),
  ativo         varchar(3),
  constraint pk_contas_bancarias primary key (codigo)
);

create table centro_custos (
  codigo     varchar(30) not null,   -- dotted hierarchy, one level per dot
  descricao  varchar(50),
  deb_cre    varchar(10),            -- "CRÉDITO" or "DÉBITO"
  despesa    varchar(3),             -- "SIM" expense, "NT" not an expense
  constraint pk_centro_custos primary key (codigo)
);

create table configuracoes (
  raiz_centro_custo_receber  varchar(30)
);

create table filiais_pf (
  nome  varchar(30) not null,
  db    varchar(255),
  constraint pk_filiais_pf primary key (nome)
);

grant all on tipos_prest to public;
grant all on contas_bancarias to public;
grant all on centro_custos to public;
grant all on configuracoes to public;
grant all on filiais_pf to public;

commit;
