# Generators as external pointers (class "tarn_generator"); every function
# that moves one changes it in place and returns it invisibly.

tarn_generators <- function() .Call(tarn_generators_)

tarn_create <- function(name, seed = 0, stream = 0, full_precision = TRUE)
  .Call(tarn_create_, name, seed, stream, full_precision)

tarn_clone <- function(gen) .Call(tarn_clone_, gen)

tarn_info <- function(gen) .Call(tarn_info_, gen)

print.tarn_generator <- function(x, ...) {
  i <- tarn_info(x)
  cat(sprintf("<tarn_generator %s: seed %.0f", i$name, i$seed))
  if (i$has_streams)
    cat(sprintf(", stream %s, substream %s", format(i$stream, scientific = FALSE),
                format(i$substream, scientific = FALSE)))
  cat(">\n")
  invisible(x)
}

tarn_reset <- function(gen, seed) invisible(.Call(tarn_reset_, gen, seed))
tarn_advance <- function(gen, n) invisible(.Call(tarn_advance_, gen, n))
tarn_jump_to_substream <- function(gen, k) invisible(.Call(tarn_jump_, gen, k))
tarn_get_state <- function(gen) .Call(tarn_get_state_, gen)
tarn_set_state <- function(gen, state) invisible(.Call(tarn_set_state_, gen, state))
tarn_save_checkpoint <- function(gen) .Call(tarn_save_checkpoint_, gen)
tarn_load_checkpoint <- function(checkpoint) .Call(tarn_load_checkpoint_, checkpoint)
tarn_restore_checkpoint <- function(gen, checkpoint)
  invisible(.Call(tarn_restore_checkpoint_, gen, checkpoint))

tarn_use <- function(gen) invisible(.Call(tarn_use_, gen))
tarn_in_use <- function() .Call(tarn_in_use_)

# R's convention: a vector n means length(n) values.
count_of <- function(n) {
  if (length(n) > 1L) return(length(n))
  if (length(n) == 0L || is.na(n) || n < 0) stop("invalid arguments")
  n
}

draw <- function(gen, sampler, n, ...) {
  params <- lapply(list(...), as.double)
  .Call(tarn_draw_, gen, sampler, count_of(n), params)
}

tarn_randu <- function(gen, n) draw(gen, "@randu", n)
tarn_randn <- function(gen, n) draw(gen, "@randn", n)
tarn_uniform_int <- function(gen, n, bound)
  .Call(tarn_draw_, gen, "@uniformInt", count_of(n), list(bound))

# ---- Named and parameterised as R's own ----
tarn_runif <- function(gen, n, min = 0, max = 1) draw(gen, "uniform", n, min, max)
tarn_rnorm <- function(gen, n, mean = 0, sd = 1) draw(gen, "normal", n, mean, sd)
tarn_rlnorm <- function(gen, n, meanlog = 0, sdlog = 1) draw(gen, "lognormal", n, meanlog, sdlog)
tarn_rexp <- function(gen, n, rate = 1) draw(gen, "exponential", n, 1 / rate)
tarn_rgamma <- function(gen, n, shape, rate = 1, scale = 1 / rate) {
  if (!missing(rate) && !missing(scale)) {
    # As R's rgamma: consistent values only warn.
    if (all(abs(rate * scale - 1) < 1e-15))
      warning("specify 'rate' or 'scale' but not both")
    else stop("specify 'rate' or 'scale' but not both")
  }
  draw(gen, "gamma", n, shape, scale)
}
tarn_rbeta <- function(gen, n, shape1, shape2) draw(gen, "beta", n, shape1, shape2)
tarn_rchisq <- function(gen, n, df, ncp = 0) {
  if (missing(ncp)) draw(gen, "chiSquare", n, df)
  else draw(gen, "noncentralChiSquare", n, df, ncp)
}
tarn_rt <- function(gen, n, df) draw(gen, "studentT", n, df)
tarn_rf <- function(gen, n, df1, df2, ncp) {
  if (missing(ncp)) draw(gen, "fisherF", n, df1, df2)
  else draw(gen, "noncentralF", n, df1, df2, ncp)
}
# location + scale * c, c the library's standardCauchy: one multiplication,
# then one addition, each rounded.
tarn_rcauchy <- function(gen, n, location = 0, scale = 1) {
  n <- count_of(n)
  location <- rep_len(as.double(location), n)
  scale <- rep_len(as.double(scale), n)
  if (n > 0 && (any(!is.finite(location)) || any(!is.finite(scale)) || any(scale < 0)))
    stop("location must be finite and scale finite and >= 0")
  location + scale * draw(gen, "standardCauchy", n)
}
tarn_rlogis <- function(gen, n, location = 0, scale = 1) draw(gen, "logistic", n, location, scale)
# scale * w, w the library's standard weibull(a = shape): one multiplication.
tarn_rweibull <- function(gen, n, shape, scale = 1) {
  n <- count_of(n)
  scale <- rep_len(as.double(scale), n)
  if (n > 0 && (any(!is.finite(scale)) || any(scale <= 0))) stop("scale must be finite and > 0")
  scale * draw(gen, "weibull", n, shape)
}
tarn_rbinom <- function(gen, n, size, prob) draw(gen, "binomial", n, size, prob)
tarn_rpois <- function(gen, n, lambda) draw(gen, "poisson", n, lambda)
# R counts the failures before the first success, the library the trials
# up to it: geometric - 1.
tarn_rgeom <- function(gen, n, prob) draw(gen, "geometric", n, prob) - 1L
# prob from mu as R defines it: size / (size + mu), one addition and one
# division.
tarn_rnbinom <- function(gen, n, size, prob, mu) {
  if (!missing(mu)) {
    if (!missing(prob)) stop("give 'prob' or 'mu', not both")
    prob <- size / (size + mu)
  }
  draw(gen, "negativeBinomial", n, size, prob)
}
tarn_rhyper <- function(gen, nn, m, n, k) draw(gen, "hypergeometric", nn, m, n, k)
# prob / s with s = prob[1] + prob[2] + ... added in order in doubles.
tarn_rmultinom <- function(gen, n, size, prob) {
  prob <- as.double(prob)
  s <- 0
  for (p in prob) s <- s + p
  if (length(prob) == 0L || !is.finite(s) || s <= 0 || any(prob < 0))
    stop("prob must be non-negative, finite and not all 0")
  .Call(tarn_multinomial_, gen, count_of(n), size, prob / s)
}

# ---- The library's others, with its own parameters ----
tarn_rlaplace <- function(gen, n, loc = 0, scale = 1) draw(gen, "laplace", n, loc, scale)
tarn_rgumbel <- function(gen, n, loc = 0, scale = 1) draw(gen, "gumbel", n, loc, scale)
tarn_rrayleigh <- function(gen, n, scale = 1) draw(gen, "rayleigh", n, scale)
tarn_rpareto <- function(gen, n, a) draw(gen, "pareto", n, a)
tarn_rpower <- function(gen, n, a) draw(gen, "power", n, a)
tarn_rtriangular <- function(gen, n, left, mode, right) draw(gen, "triangular", n, left, mode, right)
tarn_rwald <- function(gen, n, mean, scale) draw(gen, "wald", n, mean, scale)
tarn_rvonmises <- function(gen, n, mu, kappa) draw(gen, "vonMises", n, mu, kappa)
tarn_rbern <- function(gen, n, p) draw(gen, "bernoulli", n, p)
tarn_rlogseries <- function(gen, n, p) draw(gen, "logSeries", n, p)
tarn_rzipf <- function(gen, n, a) draw(gen, "zipf", n, a)
# The multivariate samplers give one row per draw, as R's packages do
# (tarn_rmultinom keeps rmultinom's one column per draw).
tarn_rdirichlet <- function(gen, n, alpha)
  t(.Call(tarn_dirichlet_, gen, count_of(n), as.double(alpha)))
tarn_rmvnorm <- function(gen, n, mean, sigma)
  t(.Call(tarn_mvnorm_, gen, count_of(n), as.double(mean), as.double(sigma)))
tarn_rmvhyper <- function(gen, n, colors, size)
  t(.Call(tarn_mvhyper_, gen, count_of(n), as.double(colors), size))
tarn_rdiscrete <- function(gen, n, weights) .Call(tarn_discrete_, gen, count_of(n), as.double(weights))
tarn_sample_weighted <- function(gen, weights, size)
  .Call(tarn_sample_weighted_, gen, as.double(weights), size)
# x in the order of the library's shuffle of its positions.
tarn_shuffle <- function(gen, x) x[.Call(tarn_shuffle_, gen, length(x)) + 1]
tarn_sample <- function(gen, population, size) .Call(tarn_sample_, gen, population, size)
tarn_runif_float <- function(gen, n) draw(gen, "uniformFloat", n)
tarn_rnorm_float <- function(gen, n) draw(gen, "normalFloat", n)
