# Values of the C++ library itself: the test driver tarn_rng_draw
# (tests/distributions/draw.cpp), named by TARN_RNG_DRAW. Without it the
# comparisons are skipped.
draw_program <- function() {
  p <- Sys.getenv("TARN_RNG_DRAW")
  if (!nzchar(p) || !file.exists(p)) skip("TARN_RNG_DRAW does not name the tarn_rng_draw program")
  p
}

cxx <- function(gen, seed, sampler, count, ..., type = "double") {
  args <- c(gen, seed, sampler, count, vapply(list(...), function(x) format(x, digits = 17), ""))
  out <- tempfile()
  status <- system2(draw_program(), shQuote(args), stdout = out)
  if (status != 0) stop("tarn_rng_draw failed: ", paste(args, collapse = " "))
  con <- file(out, "rb")
  on.exit({ close(con); unlink(out) })
  switch(type,
    double = readBin(con, "double", count, size = 8),
    float = readBin(con, "double", count, size = 4),
    # Counts as uint64: the test values stay below 2^31.
    count = {
      w <- readBin(con, "integer", 2 * count, size = 4)
      stopifnot(all(w[c(FALSE, TRUE)] == 0))
      w[c(TRUE, FALSE)]
    },
    byte = readBin(con, "integer", count, size = 1, signed = FALSE))
}
