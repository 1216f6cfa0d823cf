/* Links every browser library the game uses and starts each one. scripts/build-web-deps.sh builds it: the
 * link itself (emcc refuses undefined symbols) shows that the libraries and their .pc files fit together.
 * Under node it checks SQLite the way the game's store uses it, a write-ahead log on emscripten's file
 * system surviving a close and a reopen; the SDL calls need a page and run only when there is one. */
#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>

/* The first column of the first row of sql, or "" (copied to out). */
static void query(sqlite3* db, const char* sql, char* out, size_t size) {
  sqlite3_stmt* st = NULL;
  out[0] = '\0';
  if (sqlite3_prepare_v2(db, sql, -1, &st, NULL) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
      sqlite3_column_text(st, 0))
    snprintf(out, size, "%s", (const char*)sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
}

static int check_sqlite(void) {
  const char* path = "/tmp/web-deps-check.db";
  char mode[16], value[16];
  sqlite3* db = NULL;
  if (sqlite3_open(path, &db) != SQLITE_OK) return 1;
  query(db, "PRAGMA journal_mode=WAL", mode, sizeof mode);
  int wrote = sqlite3_exec(db,
                           "PRAGMA synchronous=FULL; CREATE TABLE kv(k TEXT PRIMARY KEY, v TEXT);"
                           "INSERT INTO kv VALUES('a','1');",
                           NULL, NULL, NULL) == SQLITE_OK;
  sqlite3_close(db);
  if (sqlite3_open(path, &db) != SQLITE_OK) return 1;
  query(db, "SELECT v FROM kv WHERE k='a'", value, sizeof value);
  sqlite3_close(db);
  printf("sqlite %s: journal_mode=WAL gives '%s', write %s, read back '%s'\n", sqlite3_libversion(), mode,
         wrote ? "ok" : "failed", value);
  return strcmp(mode, "wal") == 0 && wrote && strcmp(value, "1") == 0 ? 0 : 1;
}

int main(void) {
  int failed = check_sqlite();
  // clang-format off
  if (EM_ASM_INT({ return typeof document !== 'undefined'; })) {
    // clang-format on
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) return 3;
    SDL_Window* w = SDL_CreateWindow("check", 0, 0, 64, 64, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : NULL;
    if (!r || TTF_Init() != 0) return 4;
    /* A missing file fails cleanly and links the font loader in; a missing sound likewise for SDL's WAV. */
    if (TTF_OpenFont("none.ttf", 12) || SDL_LoadWAV("none.wav", &(SDL_AudioSpec){0}, &(Uint8*){NULL}, &(Uint32){0}))
      return 5;
    TTF_Quit();
    SDL_Quit();
    printf("sdl ok\n");
  }
  return failed;
}
