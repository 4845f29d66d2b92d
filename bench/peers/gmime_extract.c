/*
 * Benchmark peer: extraction of one message with GMime 3.
 *
 *   gmime_extract MESSAGE.eml OUTDIR
 *   gmime_extract --list OUTDIR < PATHS
 *
 * The second form reads many messages in one process, one path a line on
 * standard input, each into OUTDIR/NNNNNN/ (its number in the list); the
 * files are written without the fsync a file stream's flush does, as the
 * batch export writes its own (a disk would otherwise time the fsyncs).
 *
 * Parses the message, walks every part (into attached messages too), decodes
 * each leaf part's transfer encoding and writes it into OUTDIR: text parts
 * converted to UTF-8, other parts as they decode. File names are
 * "NNNNN-<name>", the part's index and its file name (or "part.txt" /
 * "part.bin"), so that no two parts collide. Prints nothing on success.
 */
#include <errno.h>
#include <fcntl.h>
#include <gmime/gmime.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct walk {
  const char *outdir;
  unsigned index;
  int failed;
  int durable; /* flush file streams, which fsyncs them */
};

/* The last path component of name with anything unsafe replaced. */
static void safe_name(const char *name, char *out, size_t size) {
  const char *slash = strrchr(name, '/');
  if (slash) name = slash + 1;
  size_t n = 0;
  for (; *name && n + 1 < size && n < 200; ++name)
    out[n++] = (*name == '\\' || (unsigned char)*name < 0x20) ? '_' : *name;
  out[n] = '\0';
  if (n == 0 || strcmp(out, ".") == 0 || strcmp(out, "..") == 0) snprintf(out, size, "unnamed");
}

static void write_part(GMimePart *part, struct walk *w) {
  GMimeContentType *type = g_mime_object_get_content_type(GMIME_OBJECT(part));
  gboolean is_text = g_mime_content_type_is_type(type, "text", "*");
  const char *filename = g_mime_part_get_filename(part);
  char name[256], path[4096];
  safe_name(filename ? filename : (is_text ? "part.txt" : "part.bin"), name, sizeof name);
  snprintf(path, sizeof path, "%s/%05u-%s", w->outdir, w->index++, name);

  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    fprintf(stderr, "gmime_extract: %s: %s\n", path, strerror(errno));
    w->failed = 1;
    return;
  }
  /* Both own fd; a pipe stream's flush writes out what it holds without an fsync. */
  GMimeStream *file = w->durable ? g_mime_stream_fs_new(fd) : g_mime_stream_pipe_new(fd);
  GMimeStream *sink = file;
  GMimeDataWrapper *content = g_mime_part_get_content(part);

  const char *charset = is_text ? g_mime_content_type_get_parameter(type, "charset") : NULL;
  if (charset && g_ascii_strcasecmp(charset, "utf-8") != 0 &&
      g_ascii_strcasecmp(charset, "us-ascii") != 0) {
    GMimeFilter *convert = g_mime_filter_charset_new(charset, "UTF-8");
    if (convert) {
      sink = g_mime_stream_filter_new(file);
      g_mime_stream_filter_add(GMIME_STREAM_FILTER(sink), convert);
      g_object_unref(convert);
    }
  }
  if (content && g_mime_data_wrapper_write_to_stream(content, sink) < 0) {
    fprintf(stderr, "gmime_extract: cannot write %s\n", path);
    w->failed = 1;
  }
  g_mime_stream_flush(sink);
  if (sink != file) g_object_unref(sink);
  g_object_unref(file);
}

static void walk_object(GMimeObject *object, struct walk *w) {
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart *multipart = GMIME_MULTIPART(object);
    int count = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < count; ++i) walk_object(g_mime_multipart_get_part(multipart, i), w);
  } else if (GMIME_IS_MESSAGE_PART(object)) {
    GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
    if (inner && g_mime_message_get_mime_part(inner))
      walk_object(g_mime_message_get_mime_part(inner), w);
  } else if (GMIME_IS_PART(object)) {
    write_part(GMIME_PART(object), w);
  }
}

/* Extracts one message into outdir (made when missing); 0 on success. */
static int extract(const char *path, const char *outdir, int durable) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) {
    fprintf(stderr, "gmime_extract: %s: %s\n", path, strerror(errno));
    return 1;
  }
  if (mkdir(outdir, 0755) < 0 && errno != EEXIST) {
    fprintf(stderr, "gmime_extract: %s: %s\n", outdir, strerror(errno));
    close(fd);
    return 1;
  }
  GMimeStream *stream = g_mime_stream_fs_new(fd); /* owns fd */
  GMimeParser *parser = g_mime_parser_new_with_stream(stream);
  /* Parts refer to the file instead of holding copies of their content. */
  g_mime_parser_set_persist_stream(parser, TRUE);
  GMimeMessage *message = g_mime_parser_construct_message(parser, NULL);

  struct walk w = {outdir, 0, 0, durable};
  if (!message) {
    fprintf(stderr, "gmime_extract: %s: not a message\n", path);
    w.failed = 1;
  } else if (g_mime_message_get_mime_part(message)) {
    walk_object(g_mime_message_get_mime_part(message), &w);
  }

  if (message) g_object_unref(message);
  g_object_unref(parser);
  g_object_unref(stream);
  return w.failed;
}

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "--list") == 0) {
    if (mkdir(argv[2], 0755) < 0 && errno != EEXIST) {
      fprintf(stderr, "gmime_extract: %s: %s\n", argv[2], strerror(errno));
      return 1;
    }
    g_mime_init();
    char line[8192], outdir[8192];
    unsigned number = 0, failed = 0;
    while (fgets(line, sizeof line, stdin)) {
      line[strcspn(line, "\n")] = '\0';
      if (!*line) continue;
      snprintf(outdir, sizeof outdir, "%s/%06u", argv[2], number++);
      failed += extract(line, outdir, 0) != 0;
    }
    g_mime_shutdown();
    return failed != 0;
  }
  if (argc != 3) {
    fprintf(stderr, "usage: %s MESSAGE.eml OUTDIR\n       %s --list OUTDIR < PATHS\n", argv[0],
            argv[0]);
    return 2;
  }
  g_mime_init();
  const int failed = extract(argv[1], argv[2], 1);
  g_mime_shutdown();
  return failed;
}
