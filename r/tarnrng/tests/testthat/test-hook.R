# R's own functions on our generators through RNGkind("user-supplied").
with_kind <- function(code) {
  old <- RNGkind()
  on.exit(RNGkind(old[1], old[2], old[3]))
  code
}

test_that("set.seed(s) is our seed s, for every generator", {
  with_kind(for (gen in tarn_generators()) {
    tarn_use(tarn_create(gen, 99))
    set.seed(123)
    expect_identical(runif(20), cxx(gen, 123, "uniform", 20, 0, 1), label = gen)
    expect_length(.Random.seed, 10)
  })
})

test_that("tarn_use draws gen itself, without reseeding it", {
  with_kind({
    g <- tarn_create("dsfmt19937", 8)
    tarn_use(g)
    a <- runif(3)
    b <- tarn_randu(g, 2)
    want <- tarn_randu(tarn_create("dsfmt19937", 8), 5)
    expect_identical(c(a, b), want)
    expect_true(all(sample(10) %in% 1:10))
  })
})

test_that("a saved .Random.seed brings the position back, also in a new session", {
  with_kind({
    tarn_use(tarn_create("dsfmt19937"))
    set.seed(77)
    invisible(runif(1000))
    x <- tarn_rgamma(tarn_in_use(), 10, 2)
    saved <- .Random.seed
    after <- runif(5)
    invisible(runif(10))
    assign(".Random.seed", saved, envir = globalenv())
    expect_identical(runif(5), after)
    # A new R process that only knows the key.
    file <- tempfile(fileext = ".rds")
    saveRDS(saved, file)
    script <- tempfile(fileext = ".R")
    writeLines(c("library(tarnrng)", "RNGkind('user-supplied')",
                 sprintf("assign('.Random.seed', readRDS('%s'), envir = globalenv())", file),
                 "writeLines(sprintf('%a', runif(5)))"), script)
    res <- system2(file.path(R.home("bin"), "Rscript"), shQuote(script), stdout = TRUE)
    expect_identical(as.numeric(res), after)
  })
})

test_that("a key that cannot be rebuilt is refused", {
  with_kind({
    g <- tarn_create("mt19937ar", 1)
    tarn_use(g)
    tarn_set_state(g, tarn_get_state(tarn_create("mt19937ar", 2)))
    saved <- .Random.seed
    invisible(runif(3))
    assign(".Random.seed", saved, envir = globalenv())
    expect_error(runif(1), "cannot rebuild")
    garbage <- saved
    garbage[3] <- garbage[3] + 1L
    assign(".Random.seed", garbage, envir = globalenv())
    expect_error(runif(1), "does not hold")
    set.seed(1)
    expect_length(runif(1), 1)
  })
})
