/* Types and result codes shared by every module of the platform runtime library. */
#ifndef OZV_BASE_H
#define OZV_BASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define OZV_EXTERN_C_BEGIN extern "C" {
#define OZV_EXTERN_C_END }
#else
#define OZV_EXTERN_C_BEGIN
#define OZV_EXTERN_C_END
#endif

#if defined(__GNUC__)
#define OZV_PRINTF_LIKE(f, a)
#define OZV_NORETURN __attribute__((noreturn))
#else
#define OZV_PRINTF_LIKE(f, a)
#define OZV_NORETURN
#endif

OZV_EXTERN_C_BEGIN

/* A result is 0 or positive for success; a failure has bit 31 set, the facility in bits 16 to 30
   and the code in bits 0 to 15. */
typedef int32_t ozv_result;

#define OZV_RESULT(facility, code) ((int32_t)(0x80000000u | ((uint32_t)(facility) << 16) | (uint32_t)(code)))
#define OZV_RESULT_FACILITY(r) ((((uint32_t)(r)) >> 16) & 0x7FFFu)
#define OZV_RESULT_CODE(r) (((uint32_t)(r)) & 0xFFFFu)

enum
{
    OZV_FAC_RESERVED = 0,
    OZV_FAC_THREAD = 1,
    OZV_FAC_MUTEX = 2,
    OZV_FAC_COND = 3,
    OZV_FAC_EVENT = 4,
    OZV_FAC_COND_STATE = 5,
    OZV_FAC_ALARM = 6,
    OZV_FAC_VFS = 7,
    OZV_FAC_NET = 8,
    OZV_FAC_PROPERTY = 9,
    OZV_FAC_PARAM = 10,
    OZV_FAC_HEAP = 11,
    OZV_FAC_SHARE = 12
};

/* Codes that follow the Linux errno numbers. */
enum
{
    SC_PERM = 0x01,
    SC_NOENT = 0x02,
    SC_INTR = 0x04,
    SC_IO = 0x05,
    SC_NXIO = 0x06,
    SC_BADF = 0x09,
    SC_AGAIN = 0x0B,
    SC_NOMEM = 0x0C,
    SC_ACCES = 0x0D,
    SC_BUSY = 0x10,
    SC_EXIST = 0x11,
    SC_XDEV = 0x12,
    SC_NODEV = 0x13,
    SC_NOTDIR = 0x14,
    SC_ISDIR = 0x15,
    SC_INVAL = 0x16,
    SC_NFILE = 0x17,
    SC_MFILE = 0x18,
    SC_FBIG = 0x1B,
    SC_NOSPC = 0x1C,
    SC_PIPE = 0x20,
    SC_RANGE = 0x22,
    SC_NAMETOOLONG = 0x24,
    SC_NOSYS = 0x26,
    SC_NOTEMPTY = 0x27,
    SC_LOOP = 0x28,
    SC_PROTO = 0x47,
    SC_NOTSOCK = 0x58,
    SC_OPNOTSUPP = 0x5F,
    SC_ADDRINUSE = 0x62,
    SC_ADDRNOTAVAIL = 0x63,
    SC_NETUNREACH = 0x65,
    SC_CONNABORTED = 0x67,
    SC_CONNRESET = 0x68,
    SC_ISCONN = 0x6A,
    SC_NOTCONN = 0x6B,
    SC_TIMEDOUT = 0x6E,
    SC_CONNREFUSED = 0x6F,
    SC_ALREADY = 0x72,
    SC_INPROGRESS = 0x73,
    SC_MEDIUMTYPE = 0x7C,
    SC_OTHER = 0x0FFF,
    NET_TIMEOUT = 0x1000,
    CF_OTHER = 0x1FFF
};

/* Property-tree codes (facility PROPERTY). */
enum
{
    PROP_ARG_TYPE = 0x2000,
    PROP_ARG_ARRAYTYPE = 0x2001,
    PROP_ARG_VALUE = 0x2002,
    PROP_ARG_SIZE = 0x2003,
    PROP_ARG_BUFSIZE = 0x2004,
    PROP_ARG_PASSCODE = 0x2005,
    PROP_PATH_NODENAME = 0x2040,
    PROP_PATH_ATTRNAME = 0x2041,
    PROP_PATH_RESERVED = 0x2042,
    PROP_PATH_NOTFOUND = 0x2043,
    PROP_MEM_NODE = 0x2080,
    PROP_MEM_VALUE = 0x2081,
    PROP_MEM_FINGERPRINT = 0x2082,
    PROP_MEM_NODENAME = 0x2083,
    PROP_TYPE_DIFF = 0x20C0,
    PROP_TYPE_VOID = 0x20C1,
    PROP_TYPE_ARRAY = 0x20C2,
    PROP_TYPE_NOTARRAY = 0x20C3,
    PROP_PERM_CREATE = 0x2100,
    PROP_PERM_READ = 0x2101,
    PROP_PERM_WRITE = 0x2102,
    PROP_PERM_LOCK = 0x2103,
    PROP_PERM_UNLOCK = 0x2104,
    PROP_PERM_READ_ATTR = 0x2105,
    PROP_PERM_WRITE_ATTR = 0x2106,
    PROP_PERM_CLONE = 0x2107,
    PROP_NODE_DUPROOT = 0x2140,
    PROP_NODE_ISATTR = 0x2141,
    PROP_NODE_DUPNODE = 0x2142,
    PROP_NODE_OVER_65535 = 0x2143,
    PROP_NODE_NOTNUM = 0x2144,
    PROP_NODE_EMPTY = 0x2145,
    PROP_IO = 0x2180,
    PROP_EOF = 0x2181,
    PROP_UNKNOWN_FORMAT = 0x2182,
    PROP_BIN_MAGIC = 0x21C0,
    PROP_BIN_METADATA = 0x21C1,
    PROP_BIN_DATABODY = 0x21C2,
    PROP_BIN_TYPE = 0x21C3,
    PROP_BIN_SIZE = 0x21C4,
    PROP_BIN_NODENAME = 0x21C5,
    PROP_BIN_ATTRNAME = 0x21C6,
    PROP_BIN_DUPNODE = 0x21C7,
    PROP_XML_ENCODING = 0x2200,
    PROP_XML_TOKEN = 0x2201,
    PROP_XML_SYNTAX = 0x2202,
    PROP_XML_TAG = 0x2203,
    PROP_XML_TOOLONG = 0x2204,
    PROP_XML_TOODEEP = 0x2205,
    PROP_XML_TYPE = 0x2206,
    PROP_XML_SIZE = 0x2207,
    PROP_XML_COUNT = 0x2208,
    PROP_XML_VALUE = 0x2209,
    PROP_XML_NODENAME = 0x220A,
    PROP_XML_ATTRNAME = 0x220B,
    PROP_XML_RESERVED = 0x220C,
    PROP_XML_DUPNODE = 0x220D,
    PROP_XML_TOOMANY = 0x220E,
    PROP_JSON_SYNTAX = 0x2240,
    PROP_JSON_LITERAL = 0x2241,
    PROP_JSON_NUMBER = 0x2242,
    PROP_JSON_STRING = 0x2243,
    PROP_JSON_OBJNAME = 0x2244,
    PROP_JSON_DUPNAME = 0x2245,
    PROP_JSON_TOOLONG = 0x2246,
    PROP_JSON_TOODEEP = 0x2247,
    PROP_JSON_NOTOBJ = 0x2248,
    PROP_JSON_EMPTYOBJ = 0x2249,
    PROP_JSON_DUPROOT = 0x224A,
    PROP_JSON_ARRAYROOT = 0x224B,
    PROP_JSON_ATTRNAME = 0x224C,
    PROP_FINGERPRINT_DIFF = 0x2280,
    PROP_NOT_SUPPORTED = 0x22C0,
    PROP_OTHER = 0x23FF
};

/* Parameter-parser and heap codes. */
enum
{
    PARAM_SYNTAX = 0x2400,
    PARAM_KEY = 0x2401,
    PARAM_VALUE = 0x2402,
    PARAM_TOOLONG = 0x2403,
    PARAM_NOMEM = 0x2404,
    PARAM_OTHER = 0x247F,
    HEAP_NOT_POWER2 = 0x2480,
    HEAP_TOO_FEW_BLOCK = 0x2481,
    HEAP_TOO_LARGE_BLOCK = 0x2482,
    HEAP_FOUND_LEAK = 0x2483,
    HEAP_UNALIGNED = 0x2484,
    HEAP_INVALID = 0x2485,
    HEAP_UNALLOCATE = 0x2486,
    HEAP_INSERT_VALID = 0x2487,
    HEAP_INSERT_USED = 0x2488,
    HEAP_CURRENT_USED = 0x2489,
    HEAP_BAD_INDEX = 0x248A,
    HEAP_OTHER = 0x24FF,
    SHARE_OTHER = 0x257F
};

/* One piece of a scattered buffer. */
typedef struct ozv_iovec
{
    void* base;
    size_t len;
} ozv_iovec;

OZV_EXTERN_C_END

#endif
