/* The client codes of the database client layer: which server a connection talks to. The numbers
   travel through the metadata library's connection record and the program's settings, so this
   header is plain C and has no code of its own: the client layer, the library and the program
   all take the codes from here. */
#ifndef SA_CLIENT_CODES_H
#define SA_CLIENT_CODES_H

typedef enum SAClient_t {
    SA_Client_NotSpecified = 0, /* treated as SQLite, the embedded default */
    SA_ODBC_Client = 1,
    SA_Oracle_Client = 2,
    SA_SQLServer_Client = 3,
    SA_DB2_Client = 6,
    SA_Sybase_Client = 8,
    SA_MySQL_Client = 9,
    SA_PostgreSQL_Client = 10,
    SA_SQLite_Client = 11
} SAClient_t;

#endif /* SA_CLIENT_CODES_H */
