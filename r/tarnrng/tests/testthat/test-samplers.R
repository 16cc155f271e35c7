# Each row: an R call on a fresh generator, and the library's sampler and
# parameters it maps to. Expected values come from the C++ program; where
# the R function adds arithmetic of its own, expect applies it.
cases <- list(
  list(function(g, n) tarn_runif(g, n, -2, 3), "uniform", list(-2, 3)),
  list(function(g, n) tarn_rnorm(g, n, 1.5, 2), "normal", list(1.5, 2)),
  list(function(g, n) tarn_rlnorm(g, n, 0.5, 0.25), "lognormal", list(0.5, 0.25)),
  list(function(g, n) tarn_rexp(g, n, rate = 4), "exponential", list(0.25)),
  list(function(g, n) tarn_rgamma(g, n, shape = 0.7, rate = 2), "gamma", list(0.7, 0.5)),
  list(function(g, n) tarn_rgamma(g, n, shape = 3, scale = 1.25), "gamma", list(3, 1.25)),
  list(function(g, n) tarn_rbeta(g, n, 0.5, 2.5), "beta", list(0.5, 2.5)),
  list(function(g, n) tarn_rchisq(g, n, 3), "chiSquare", list(3)),
  list(function(g, n) tarn_rchisq(g, n, 3, ncp = 0), "noncentralChiSquare", list(3, 0)),
  list(function(g, n) tarn_rt(g, n, 4.5), "studentT", list(4.5)),
  list(function(g, n) tarn_rf(g, n, 3, 7), "fisherF", list(3, 7)),
  list(function(g, n) tarn_rf(g, n, 3, 7, ncp = 2), "noncentralF", list(3, 7, 2)),
  list(function(g, n) tarn_rlogis(g, n, 1, 3), "logistic", list(1, 3)),
  list(function(g, n) tarn_rcauchy(g, n, 2, 0.5), "standardCauchy", list(),
       function(c) 2 + 0.5 * c),
  list(function(g, n) tarn_rweibull(g, n, 1.7, 3), "weibull", list(1.7),
       function(w) 3 * w),
  list(function(g, n) tarn_rbinom(g, n, 40, 0.3), "binomial", list(40, 0.3), type = "count"),
  list(function(g, n) tarn_rbinom(g, n, 5000, 0.4), "binomial", list(5000, 0.4), type = "count"),
  list(function(g, n) tarn_rpois(g, n, 3.5), "poisson", list(3.5), type = "count"),
  list(function(g, n) tarn_rpois(g, n, 250), "poisson", list(250), type = "count"),
  list(function(g, n) tarn_rgeom(g, n, 0.2), "geometric", list(0.2), function(x) x - 1L,
       type = "count"),
  list(function(g, n) tarn_rnbinom(g, n, size = 3, prob = 0.4), "negativeBinomial",
       list(3, 0.4), type = "count"),
  list(function(g, n) tarn_rnbinom(g, n, size = 2, mu = 6), "negativeBinomial",
       list(2, 2 / (2 + 6)), type = "count"),
  list(function(g, n) tarn_rhyper(g, n, 30, 20, 12), "hypergeometric", list(30, 20, 12),
       type = "count"),
  list(function(g, n) tarn_rlaplace(g, n, 1, 2), "laplace", list(1, 2)),
  list(function(g, n) tarn_rgumbel(g, n, 1, 2), "gumbel", list(1, 2)),
  list(function(g, n) tarn_rrayleigh(g, n, 2), "rayleigh", list(2)),
  list(function(g, n) tarn_rpareto(g, n, 3), "pareto", list(3)),
  list(function(g, n) tarn_rpower(g, n, 0.5), "power", list(0.5)),
  list(function(g, n) tarn_rtriangular(g, n, 0, 1, 4), "triangular", list(0, 1, 4)),
  list(function(g, n) tarn_rwald(g, n, 2, 3), "wald", list(2, 3)),
  list(function(g, n) tarn_rvonmises(g, n, 0.5, 4), "vonMises", list(0.5, 4)),
  list(function(g, n) tarn_rbern(g, n, 0.3), "bernoulli", list(0.3), type = "byte"),
  list(function(g, n) tarn_rlogseries(g, n, 0.6), "logSeries", list(0.6), type = "count"),
  list(function(g, n) tarn_rzipf(g, n, 2.5), "zipf", list(2.5), type = "count"),
  list(function(g, n) tarn_runif_float(g, n), "uniformFloat", list(), type = "float"),
  list(function(g, n) tarn_rnorm_float(g, n), "normalFloat", list(), type = "float")
)

test_that("every sampler gives the C++ values bit for bit", {
  n <- 200
  for (gen in c("mt19937ar", "dsfmt19937", "mrg32k3a", "shr3cong")) {
    for (case in cases) {
      seed <- 11
      got <- case[[1]](tarn_create(gen, seed), n)
      type <- if (is.null(case$type)) "double" else case$type
      want <- do.call(cxx, c(list(gen, seed, case[[2]], n), case[[3]], type = type))
      if (length(case) >= 4 && is.function(case[[4]])) want <- case[[4]](want)
      expect_identical(as.double(got), as.double(want), label = paste(gen, case[[2]]))
    }
  }
})

test_that("vectorised parameters are recycled and drawn one set at a time, in order", {
  shapes <- c(0.5, 2, 7)
  rates <- c(1, 4)
  g <- tarn_create("philox4x32", 3)
  h <- tarn_create("philox4x32", 3)
  got <- tarn_rgamma(g, 7, shape = shapes, rate = rates)
  one <- vapply(0:6, function(i)
    tarn_rgamma(h, 1, shape = shapes[i %% 3 + 1], rate = rates[i %% 2 + 1]), 0)
  expect_identical(got, one)
  expect_identical(tarn_randu(g, 3), tarn_randu(h, 3))
  expect_length(tarn_rnorm(g, 1:4), 4)
})

test_that("a refused parameter set is an error and draws nothing", {
  for (call in list(
    function(g) tarn_rgamma(g, 3, shape = c(1, -1)),
    function(g) tarn_rbinom(g, 3, size = 2.5, prob = 0.5),
    function(g) tarn_rpois(g, 2, NA),
    function(g) tarn_rnorm(g, 2, mean = numeric(0)),
    function(g) tarn_rbeta(g, 3, 1, Inf))) {
    g <- tarn_create("mt19937ar", 5)
    expect_error(call(g))
    expect_identical(tarn_randu(g, 2), tarn_randu(tarn_create("mt19937ar", 5), 2))
  }
})

test_that("rgamma takes rate or scale, as R's", {
  g <- tarn_create("mt19937ar", 5)
  expect_error(tarn_rgamma(g, 2, 1, rate = 2, scale = 2), "not both")
  expect_warning(x <- tarn_rgamma(g, 2, 1, rate = 2, scale = 0.5), "not both")
  expect_identical(x, tarn_rgamma(tarn_create("mt19937ar", 5), 2, 1, scale = 0.5))
})

test_that("rmultinom normalises prob and gives one column per draw", {
  draw_program()
  g <- tarn_create("mt19937ar", 9)
  m <- tarn_rmultinom(g, 4, size = 20, prob = c(1, 3, 4))
  expect_identical(dim(m), c(3L, 4L))
  expect_true(all(colSums(m) == 20))
  out <- tempfile()
  system2(draw_program(), c("mt19937ar", "9", "@multinomial", "4", "20", "0.125,0.375,0.5"),
          stdout = out)
  w <- readBin(out, "integer", 24, size = 4)
  expect_identical(as.integer(m), w[c(TRUE, FALSE)])
})

# The samplers over whole arrays, against the draw program's @ modes:
# R call, mode, its arguments, count, and how to read what it writes.
cxx_array <- function(gen, seed, mode, count, args, type, size) {
  out <- tempfile()
  on.exit(unlink(out))
  stopifnot(system2(draw_program(), c(gen, seed, mode, count, shQuote(args)), stdout = out) == 0)
  if (type == "double") return(readBin(out, "double", size))
  w <- readBin(out, "integer", 2 * size, size = 4)
  w[c(TRUE, FALSE)]
}

array_cases <- list(
  list(function(g) tarn_uniform_int(g, 50, 1000), "@uniformInts", 50, "1000", "count", 50),
  list(function(g) tarn_sample(g, 100, 20), "@sample", 20, "100", "count", 20),
  list(function(g) tarn_shuffle(g, 0:29), "@shuffle", 0, "30", "count", 30),
  list(function(g) tarn_rdiscrete(g, 40, c(1, 0, 2.5, 0.5)), "@discrete", 40, "1,0,2.5,0.5",
       "count", 40),
  list(function(g) tarn_sample_weighted(g, c(3, 1, 0, 2, 5), 4), "@sampleWeighted", 4,
       "3,1,0,2,5", "count", 4),
  # One row per draw in R, row after row in the library.
  list(function(g) t(tarn_rdirichlet(g, 6, c(0.5, 1, 3))), "@dirichlet", 6, "0.5,1,3",
       "double", 18),
  list(function(g) t(tarn_rmvnorm(g, 5, c(1, -1), matrix(c(2, 0.5, 0.5, 1), 2))),
       "@multivariateNormal", 5, "1,-1;2,0.5,0.5,1", "double", 10)
)

test_that("the array samplers give the library's values", {
  for (case in array_cases) {
    got <- case[[1]](tarn_create("threefry4x64", 2))
    want <- cxx_array("threefry4x64", 2, case[[2]], case[[3]], case[[4]], case[[5]], case[[6]])
    expect_identical(as.double(got), as.double(want), label = case[[2]])
  }
})

test_that("rmvhyper draws each colour at most as often as it has balls", {
  m <- tarn_rmvhyper(tarn_create("mrg32k3a", 4), 50, c(5, 0, 12), 10)
  expect_identical(dim(m), c(50L, 3L))
  expect_true(all(rowSums(m) == 10) && all(m[, 2] == 0) && all(m[, 1] <= 5))
  expect_error(tarn_rmvhyper(tarn_create("mrg32k3a"), 1, c(1, 2), 4))
})
