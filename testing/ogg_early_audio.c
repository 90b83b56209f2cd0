/* Re-pages an Ogg Vorbis file as encoders of libVorbis 1.0's time wrote
 * them: the first audio packets share the page of the last (codebook)
 * header, and that page's granule position is the one of the last audio
 * packet finished on it. The packets themselves are left as they were, so a
 * decoder that keeps those packets gives what it gives for the input.
 *
 *   ogg-early-audio [MODE] IN.ogg OUT.ogg
 *
 * MODE picks the layout, or a damaged variant for the bad-input tests:
 *   --early              the old encoders' layout (the default)
 *   --continued          the codebook page ends with the beginning of the first
 *                        audio packet, which the next page continues; no audio
 *                        packet ends on the codebook page
 *   --audio-in-headers   an audio packet between the comment and the codebook
 *                        header (the headers are then never complete)
 *   --header-granule     correct framing, but the codebook page carries a
 *                        non-zero granule position
 *   --backwards          the old layout, with a page in the middle whose
 *                        granule position lies before the one of the page
 *                        ahead of it
 *
 * Granule positions are computed from the block sizes, as the encoder does:
 * the first audio packet ends at 0, each next one (previous + this) / 4
 * later, the last at the input's final granule position (the end trim).
 *
 * Only the beginning of a packet of more than 255 bytes can end a page (its
 * lacing values all 255); for --continued a first audio packet shorter than
 * that gets zero bytes after its end, which a Vorbis decoder never reads. */
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum mode { EARLY, CONTINUED, AUDIO_IN_HEADERS, HEADER_GRANULE, BACKWARDS };

/* Audio packets put on the codebook page. */
#define EARLY_PACKETS 6

struct packet {
    unsigned char* data;
    long bytes;
    ogg_int64_t granule;
};

static void die(const char* what) {
    fprintf(stderr, "ogg-early-audio: %s\n", what);
    exit(1);
}

static void write_page(FILE* out, const ogg_page* page) {
    if (fwrite(page->header, 1, (size_t)page->header_len, out) != (size_t)page->header_len ||
        fwrite(page->body, 1, (size_t)page->body_len, out) != (size_t)page->body_len)
        die("cannot write the output");
}

/* A piece of a packet on a page written by hand: a whole packet, the
 * beginning of one that the next page continues (a multiple of 255 bytes), or
 * the rest of one that the page before began. */
struct piece {
    const unsigned char* data;
    long bytes;
    int ends;
};

/* Writes a page as libogg would, but ending where the caller says: libogg's
 * own pages end inside a packet only when they run out of lacing values. */
static void write_page_by_hand(FILE* out, long serial, long sequence, int continued, ogg_int64_t granule,
                               const struct piece* pieces, int count) {
    unsigned char header[27 + 255];
    long body_bytes = 0;
    int segments = 0;
    for (int i = 0; i < count; i++) {
        long left = pieces[i].bytes;
        for (; left >= 255; left -= 255) {
            if (segments == 255) die("a page by hand holds too much");
            header[27 + segments++] = 255;
        }
        if (pieces[i].ends) {
            if (segments == 255) die("a page by hand holds too much");
            header[27 + segments++] = (unsigned char)left;
        } else if (left != 0) {
            die("a packet's beginning on a page is a multiple of 255 bytes");
        }
        body_bytes += pieces[i].bytes;
    }
    unsigned char* body = malloc((size_t)body_bytes);
    if (body == NULL) die("out of memory");
    long at = 0;
    for (int i = 0; i < count; i++) {
        memcpy(body + at, pieces[i].data, (size_t)pieces[i].bytes);
        at += pieces[i].bytes;
    }
    memcpy(header, "OggS", 4);
    header[4] = 0;
    header[5] = continued ? 1 : 0;
    for (int i = 0; i < 8; i++) header[6 + i] = (unsigned char)((granule >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; i++) header[14 + i] = (unsigned char)((serial >> (8 * i)) & 0xff);
    for (int i = 0; i < 4; i++) header[18 + i] = (unsigned char)((sequence >> (8 * i)) & 0xff);
    memset(header + 22, 0, 4);
    header[26] = (unsigned char)segments;
    ogg_page page = {header, 27 + segments, body, body_bytes};
    ogg_page_checksum_set(&page);
    write_page(out, &page);
    free(body);
}

/* Puts one packet into the stream; the caller decides where pages end. */
static void put(ogg_stream_state* os, const struct packet* p, long number, int first, int last) {
    ogg_packet op;
    op.packet = p->data;
    op.bytes = p->bytes;
    op.b_o_s = first;
    op.e_o_s = last;
    op.granulepos = p->granule;
    op.packetno = number;
    if (ogg_stream_packetin(os, &op) != 0) die("libogg refused a packet");
}

/* Writes whatever the stream holds as one page, however large. */
static void flush_one_page(ogg_stream_state* os, FILE* out, ogg_int64_t granule_override, int override) {
    ogg_page page;
    if (!ogg_stream_flush_fill(os, &page, 1 << 30)) die("nothing to flush");
    if (override) {
        /* The granule position sits at bytes 6..13 of the page header. */
        for (int i = 0; i < 8; i++) page.header[6 + i] = (unsigned char)((granule_override >> (8 * i)) & 0xff);
        ogg_page_checksum_set(&page);
    }
    write_page(out, &page);
    if (ogg_stream_flush_fill(os, &page, 1 << 30)) die("the packets do not fit one page");
}

int main(int argc, char** argv) {
    enum mode mode = EARLY;
    int arg = 1;
    if (argc == 4) {
        const char* m = argv[1];
        if (strcmp(m, "--early") == 0)
            mode = EARLY;
        else if (strcmp(m, "--continued") == 0)
            mode = CONTINUED;
        else if (strcmp(m, "--audio-in-headers") == 0)
            mode = AUDIO_IN_HEADERS;
        else if (strcmp(m, "--header-granule") == 0)
            mode = HEADER_GRANULE;
        else if (strcmp(m, "--backwards") == 0)
            mode = BACKWARDS;
        else
            die("unknown mode");
        arg = 2;
    } else if (argc != 3) {
        fprintf(
            stderr,
            "usage: ogg-early-audio [--early|--continued|--audio-in-headers|--header-granule|--backwards] IN OUT\n");
        return 2;
    }
    FILE* in = fopen(argv[arg], "rb");
    if (in == NULL) die("cannot open the input");

    ogg_sync_state oy;
    ogg_stream_state is;
    ogg_page page;
    ogg_packet op;
    ogg_sync_init(&oy);
    int have_stream = 0;
    long serial = 0;
    struct packet* packets = NULL;
    long count = 0, room = 0;
    ogg_int64_t final_granule = -1;
    for (;;) {
        int got = ogg_sync_pageout(&oy, &page);
        if (got < 0) die("the input has a damaged page");
        if (got == 0) {
            char* buffer = ogg_sync_buffer(&oy, 65536);
            size_t n = fread(buffer, 1, 65536, in);
            if (n == 0) break;
            ogg_sync_wrote(&oy, (long)n);
            continue;
        }
        if (!have_stream) {
            serial = ogg_page_serialno(&page);
            ogg_stream_init(&is, (int)serial);
            have_stream = 1;
        }
        if (ogg_page_serialno(&page) != serial) die("the input has more than one stream");
        if (ogg_stream_pagein(&is, &page) != 0) die("libogg refused a page of the input");
        int out;
        while ((out = ogg_stream_packetout(&is, &op)) != 0) {
            if (out < 0) die("the input has a hole");
            if (count == room) {
                room = room ? 2 * room : 256;
                packets = realloc(packets, (size_t)room * sizeof *packets);
                if (packets == NULL) die("out of memory");
            }
            packets[count].data = malloc((size_t)op.bytes);
            if (packets[count].data == NULL) die("out of memory");
            memcpy(packets[count].data, op.packet, (size_t)op.bytes);
            packets[count].bytes = op.bytes;
            packets[count].granule = -1;
            if (op.granulepos != -1) final_granule = op.granulepos;
            count++;
        }
    }
    fclose(in);
    if (count < 3 + EARLY_PACKETS + 4) die("the input is too short");

    vorbis_info vi;
    vorbis_comment vc;
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    for (long i = 0; i < 3; i++) {
        ogg_packet h = {packets[i].data, packets[i].bytes, i == 0, 0, 0, i};
        if (vorbis_synthesis_headerin(&vi, &vc, &h) != 0) die("the input is not Ogg Vorbis");
    }
    ogg_int64_t granule = 0;
    long previous = 0;
    for (long i = 3; i < count; i++) {
        ogg_packet a = {packets[i].data, packets[i].bytes, 0, 0, -1, i};
        long block = vorbis_packet_blocksize(&vi, &a);
        if (block <= 0) die("an audio packet of the input does not decode");
        if (previous) granule += (previous + block) / 4;
        previous = block;
        packets[i].granule = granule;
    }
    packets[count - 1].granule = final_granule;
    for (long i = 0; i < 3; i++) packets[i].granule = 0;

    FILE* out = fopen(argv[arg + 1], "wb");
    if (out == NULL) die("cannot create the output");
    ogg_stream_state os;
    ogg_stream_init(&os, (int)serial);
    put(&os, &packets[0], 0, 1, 0);
    flush_one_page(&os, out, 0, 0);

    long next = 3;
    if (mode == AUDIO_IN_HEADERS) {
        put(&os, &packets[1], 1, 0, 0);
        put(&os, &packets[3], 2, 0, 0);
        put(&os, &packets[2], 3, 0, 0);
        next = 4;
        flush_one_page(&os, out, 0, 0);
    } else if (mode == CONTINUED) {
        /* The codebook page: the two headers and the first 255 bytes of the
         * first audio packet; its granule position is the headers' (no audio
         * packet ends on it). The next page ends that packet and the other
         * early ones. */
        struct packet* first = &packets[3];
        if (first->bytes <= 255) {
            unsigned char* padded = calloc(256, 1);
            if (padded == NULL) die("out of memory");
            memcpy(padded, first->data, (size_t)first->bytes);
            free(first->data);
            first->data = padded;
            first->bytes = 256;
        }
        const struct piece headers[] = {
            {packets[1].data, packets[1].bytes, 1}, {packets[2].data, packets[2].bytes, 1}, {first->data, 255, 0}};
        write_page_by_hand(out, serial, 1, 0, 0, headers, 3);
        struct piece rest[EARLY_PACKETS];
        rest[0] = (struct piece){first->data + 255, first->bytes - 255, 1};
        for (next = 4; next < 3 + EARLY_PACKETS; next++)
            rest[next - 3] = (struct piece){packets[next].data, packets[next].bytes, 1};
        write_page_by_hand(out, serial, 2, 1, packets[next - 1].granule, rest, EARLY_PACKETS);
        os.pageno = 3; /* libogg writes the pages after these */
    } else if (mode == HEADER_GRANULE) {
        put(&os, &packets[1], 1, 0, 0);
        put(&os, &packets[2], 2, 0, 0);
        flush_one_page(&os, out, 4410, 1);
    } else {
        put(&os, &packets[1], 1, 0, 0);
        put(&os, &packets[2], 2, 0, 0);
        for (; next < 3 + EARLY_PACKETS; next++) put(&os, &packets[next], next, 0, 0);
        flush_one_page(&os, out, 0, 0);
    }

    /* The rest in pages of a few packets each, so that even a short sound
     * has pages to seek among. */
    long on_page = 0, pages = 0;
    for (; next < count; next++) {
        put(&os, &packets[next], next, 0, next == count - 1);
        if (++on_page == 4 || next == count - 1) {
            on_page = 0;
            pages++;
            ogg_int64_t backwards = 0;
            int override = 0;
            if (mode == BACKWARDS && pages == 3) {
                backwards = packets[next - 8].granule;
                override = 1;
            }
            flush_one_page(&os, out, backwards, override);
        }
    }
    if (fclose(out) != 0) die("cannot write the output");

    ogg_stream_clear(&os);
    if (have_stream) ogg_stream_clear(&is);
    ogg_sync_clear(&oy);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    for (long i = 0; i < count; i++) free(packets[i].data);
    free(packets);
    return 0;
}
