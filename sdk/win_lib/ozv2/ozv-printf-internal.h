/* Conversion handlers of the printf engine, shared between its source units. */
#ifndef OZV_PRINTF_INTERNAL_H
#define OZV_PRINTF_INTERNAL_H

#include "sdk/win_lib/ozv2/ozv-printf.h"

OZV_EXTERN_C_BEGIN

/* n characters of a text, or one character n times (nothing for n <= 0). */
void ozv_format_put_text(ozv_format_out* out, const char* text, int32_t n);
void ozv_format_put_repeat(ozv_format_out* out, int ch, int32_t n);

/* Integers, pointers and sizes. */
int32_t ozv_fmt_signed(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_unsigned(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_octal(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_hex(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_HEX(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_bin(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_BIN(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_pointer(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_size(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_sizeb(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);

/* Floating values. */
int32_t ozv_fmt_fixed(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_exp(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_EXP(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_general(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_GENERAL(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_raw(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_RAW(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
/* A double printed in the size style (fixed, default precision 2). */
int32_t ozv_fmt_size_value(ozv_format_out*, ozv_format_spec*, double value);

/* Result codes, descriptors, addresses, digests and vectors. */
int32_t ozv_fmt_err(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_errstr(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_desc(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_ip4(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_mac(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_MAC(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_md5(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_MD5(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_sha1(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_SHA1(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_sha224(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_SHA224(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_sha256(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_SHA256(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_sha384(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_SHA384(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_sha512(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_SHA512(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_vec_3f(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_vec_4f(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_vec_3u8(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_vec_4u8(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_vec_3u8x(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_vec_4u8x(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);

/* Times. */
int32_t ozv_fmt_gmttime(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_localtime(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_rfc1123(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_timestamp(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);

/* Texts. */
int32_t ozv_fmt_char(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_string(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_count(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_str(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_STR(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_hstr(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
int32_t ozv_fmt_tstr(ozv_format_out*, ozv_format_spec*, const ozv_format_arg*);
/* The invalid-pointer form of a text conversion: "(NULL)" or "(INV:0x........)". */
int32_t ozv_fmt_invalid_pointer(ozv_format_out*, const ozv_format_spec*, const void* p);

OZV_EXTERN_C_END

#endif
