/* Result codes by name: "[FACILITY:CODE_NAME]". */
#include "sdk/win_lib/ozv2/ozv-printf-internal.h"

#include <string.h>

static const char* const kFacilities[] = {"RESERVED", "THREAD", "MUTEX", "COND", "EVENT", "COND_STATE", "ALARM",
                                          "VFS",      "NET",    "PROPERTY", "PARAM", "HEAP", "SHARE"};

/* Runs of consecutive codes: the first code, then every name of the run. */
typedef struct code_run
{
    uint16_t first;
    uint16_t count;
    const char* const* names;
} code_run;

static const char* const kSystem[] = {
    "SC_PERM", "SC_NOENT", "SC_SRCH", "SC_INTR", "SC_IO", "SC_NXIO", "SC_2BIG", "SC_NOEXEC", "SC_BADF", "SC_CHILD",
    "SC_AGAIN", "SC_NOMEM", "SC_ACCES", "SC_FAULT", "SC_NOTBLK", "SC_BUSY", "SC_EXIST", "SC_XDEV", "SC_NODEV",
    "SC_NOTDIR", "SC_ISDIR", "SC_INVAL", "SC_NFILE", "SC_MFILE", "SC_NOTTY", "SC_TXTBSY", "SC_FBIG", "SC_NOSPC",
    "SC_SPIPE", "SC_ROFS", "SC_MLINK", "SC_PIPE", "SC_DOM", "SC_RANGE", "SC_DEADLK", "SC_NAMETOOLONG", "SC_NOLCK",
    "SC_NOSYS", "SC_NOTEMPTY", "SC_LOOP", "SC_RESERVED_29", "SC_NOMSG", "SC_IDRM", "SC_CHRNG", "SC_L2NSYNC",
    "SC_L3HLT", "SC_L3RST", "SC_LNRNG", "SC_UNATCH", "SC_NOCSI", "SC_L2HLT", "SC_BADE", "SC_BADR", "SC_XFULL",
    "SC_NOANO", "SC_BADRQC", "SC_BADSLT", "SC_RESERVED_3a", "SC_BFONT", "SC_NOSTR", "SC_NODATA", "SC_TIME",
    "SC_NOSR", "SC_NONET", "SC_NOPKG", "SC_REMOTE", "SC_NOLINK", "SC_ADV", "SC_SRMNT", "SC_COMM", "SC_PROTO",
    "SC_MULTIHOP", "SC_DOTDOT", "SC_BADMSG", "SC_OVERFLOW", "SC_NOTUNIQ", "SC_BADFD", "SC_REMCHG", "SC_LIBACC",
    "SC_LIBBAD", "SC_LIBSCN", "SC_LIBMAX", "SC_LIBEXEC", "SC_ILSEQ", "SC_RESTART", "SC_STRPIPE", "SC_USERS",
    "SC_NOTSOCK", "SC_DESTADDRREQ", "SC_MSGSIZE", "SC_PROTOTYPE", "SC_NOPROTOOPT", "SC_PROTONOSUPPORT",
    "SC_SOCKTNOSUPPORT", "SC_OPNOTSUPP", "SC_PFNOSUPPORT", "SC_AFNOSUPPORT", "SC_ADDRINUSE", "SC_ADDRNOTAVAIL",
    "SC_NETDOWN", "SC_NETUNREACH", "SC_NETRESET", "SC_CONNABORTED", "SC_CONNRESET", "SC_NOBUFS", "SC_ISCONN",
    "SC_NOTCONN", "SC_SHUTDOWN", "SC_TOOMANYREFS", "SC_TIMEDOUT", "SC_CONNREFUSED", "SC_HOSTDOWN",
    "SC_HOSTUNREACH", "SC_ALREADY", "SC_INPROGRESS", "SC_STALE", "SC_UCLEAN", "SC_NOTNAM", "SC_NAVAIL", "SC_ISNAM",
    "SC_REMOTEIO", "SC_DQUOT", "SC_NOMEDIUM", "SC_MEDIUMTYPE"};
static const char* const kOther[] = {"SC_OTHER", "NET_TIMEOUT"};
static const char* const kPropArg[] = {"CF_OTHER",       "PROP_ARG_TYPE", "PROP_ARG_ARRAYTYPE", "PROP_ARG_VALUE",
                                       "PROP_ARG_SIZE",  "PROP_ARG_BUFSIZE", "PROP_ARG_PASSCODE"};
static const char* const kPropPath[] = {"PROP_PATH_NODENAME", "PROP_PATH_ATTRNAME", "PROP_PATH_RESERVED",
                                        "PROP_PATH_NOTFOUND"};
static const char* const kPropMem[] = {"PROP_MEM_NODE", "PROP_MEM_VALUE", "PROP_MEM_FINGERPRINT", "PROP_MEM_NODENAME"};
static const char* const kPropType[] = {"PROP_TYPE_DIFF", "PROP_TYPE_VOID", "PROP_TYPE_ARRAY", "PROP_TYPE_NOTARRAY"};
static const char* const kPropPerm[] = {"PROP_PERM_CREATE",     "PROP_PERM_READ",      "PROP_PERM_WRITE",
                                        "PROP_PERM_LOCK",       "PROP_PERM_UNLOCK",    "PROP_PERM_READ_ATTR",
                                        "PROP_PERM_WRITE_ATTR", "PROP_PERM_CLONE"};
static const char* const kPropNode[] = {"PROP_NODE_DUPROOT",    "PROP_NODE_ISATTR",  "PROP_NODE_DUPNODE",
                                        "PROP_NODE_OVER_65535", "PROP_NODE_NOTNUM", "PROP_NODE_EMPTY"};
static const char* const kPropIo[] = {"PROP_IO", "PROP_EOF", "PROP_UNKNOWN_FORMAT"};
static const char* const kPropBin[] = {"PROP_BIN_MAGIC",    "PROP_BIN_METADATA", "PROP_BIN_DATABODY",
                                       "PROP_BIN_TYPE",     "PROP_BIN_SIZE",     "PROP_BIN_NODENAME",
                                       "PROP_BIN_ATTRNAME", "PROP_BIN_DUPNODE"};
static const char* const kPropXml[] = {"PROP_XML_ENCODING", "PROP_XML_TOKEN",    "PROP_XML_SYNTAX",
                                       "PROP_XML_TAG",      "PROP_XML_TOOLONG",  "PROP_XML_TOODEEP",
                                       "PROP_XML_TYPE",     "PROP_XML_SIZE",     "PROP_XML_COUNT",
                                       "PROP_XML_VALUE",    "PROP_XML_NODENAME", "PROP_XML_ATTRNAME",
                                       "PROP_XML_RESERVED", "PROP_XML_DUPNODE",  "PROP_XML_TOOMANY"};
static const char* const kPropJson[] = {"PROP_JSON_SYNTAX",   "PROP_JSON_LITERAL",  "PROP_JSON_NUMBER",
                                        "PROP_JSON_STRING",   "PROP_JSON_OBJNAME",  "PROP_JSON_DUPNAME",
                                        "PROP_JSON_TOOLONG",  "PROP_JSON_TOODEEP",  "PROP_JSON_NOTOBJ",
                                        "PROP_JSON_EMPTYOBJ", "PROP_JSON_DUPROOT",  "PROP_JSON_ARRAYROOT",
                                        "PROP_JSON_ATTRNAME"};
static const char* const kPropFinger[] = {"PROP_FINGERPRINT_DIFF"};
static const char* const kPropNotSupported[] = {"PROP_NOT_SUPPORTED"};
static const char* const kParam[] = {"PROP_OTHER",     "PARAM_SYNTAX",  "PARAM_KEY", "PARAM_VALUE",
                                     "PARAM_TOOLONG", "PARAM_NOMEM"};
static const char* const kHeap[] = {"PARAM_OTHER",        "HEAP_NOT_POWER2",   "HEAP_TOO_FEW_BLOCK",
                                    "HEAP_TOO_LARGE_BLOCK", "HEAP_FOUND_LEAK", "HEAP_UNALIGNED",
                                    "HEAP_INVALID",       "HEAP_UNALLOCATE",   "HEAP_INSERT_VALID",
                                    "HEAP_INSERT_USED",   "HEAP_CURRENT_USED", "HEAP_BAD_INDEX"};
static const char* const kHeapOther[] = {"HEAP_OTHER"};
static const char* const kShareOther[] = {"SHARE_OTHER"};

#define RUN(first, names) {first, (uint16_t)(sizeof names / sizeof names[0]), names}
static const code_run kRuns[] = {
    RUN(0x0001, kSystem),   RUN(0x0FFF, kOther),    RUN(0x1FFF, kPropArg),         RUN(0x2040, kPropPath),
    RUN(0x2080, kPropMem),  RUN(0x20C0, kPropType), RUN(0x2100, kPropPerm),        RUN(0x2140, kPropNode),
    RUN(0x2180, kPropIo),   RUN(0x21C0, kPropBin),  RUN(0x2200, kPropXml),         RUN(0x2240, kPropJson),
    RUN(0x2280, kPropFinger), RUN(0x22C0, kPropNotSupported), RUN(0x23FF, kParam), RUN(0x247F, kHeap),
    RUN(0x24FF, kHeapOther), RUN(0x257F, kShareOther)};
#undef RUN

/* The {name, code} table, sorted by code, built once from the runs. */
typedef struct code_name
{
    uint16_t code;
    const char* name;
} code_name;

static code_name kCodes[220];
static size_t kCodeCount;

static void build_code_table(void)
{
    size_t n = 0;
    for (size_t r = 0; r < sizeof kRuns / sizeof kRuns[0]; ++r)
        for (uint16_t i = 0; i < kRuns[r].count && n < sizeof kCodes / sizeof kCodes[0]; ++i)
        {
            kCodes[n].code = (uint16_t)(kRuns[r].first + i);
            kCodes[n].name = kRuns[r].names[i];
            ++n;
        }
    __atomic_store_n(&kCodeCount, n, __ATOMIC_RELEASE);
}

const char* ozv_result_code_name(uint32_t code)
{
    if (__atomic_load_n(&kCodeCount, __ATOMIC_ACQUIRE) == 0)
        build_code_table(); /* idempotent: every thread writes the same table */
    size_t lo = 0;
    size_t hi = kCodeCount;
    while (lo < hi)
    {
        size_t mid = lo + (hi - lo) / 2;
        if (kCodes[mid].code < code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return (lo < kCodeCount && kCodes[lo].code == code) ? kCodes[lo].name : NULL;
}

const char* ozv_result_facility_name(uint32_t facility)
{
    return facility < sizeof kFacilities / sizeof kFacilities[0] ? kFacilities[facility] : NULL;
}

static const char kHexUpper[] = "0123456789ABCDEF";

int32_t ozv_fmt_errstr(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    int32_t value = arg->i32;
    char text[64];
    if (value >= 0)
        strcpy(text, "[VALID]");
    else
    {
        uint32_t facility = OZV_RESULT_FACILITY(value);
        uint32_t code = OZV_RESULT_CODE(value);
        size_t n = 0;
        text[n++] = '[';
        const char* fname = ozv_result_facility_name(facility);
        if (fname != NULL)
        {
            strcpy(text + n, fname);
            n += strlen(fname);
        }
        else
        {
            text[n++] = kHexUpper[(facility >> 4) & 0xF];
            text[n++] = kHexUpper[facility & 0xF];
        }
        text[n++] = ':';
        const char* cname = ozv_result_code_name(code);
        if (cname != NULL)
        {
            strcpy(text + n, cname);
            n += strlen(cname);
        }
        else
        {
            for (int shift = 12; shift >= 0; shift -= 4)
                text[n++] = kHexUpper[(code >> shift) & 0xF];
        }
        text[n++] = ']';
        text[n] = '\0';
    }
    return ozv_format_print_string(out, spec, text);
}
