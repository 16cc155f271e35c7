\name{tarn_runif}
\alias{tarn_runif}
\alias{tarn_rnorm}
\alias{tarn_rlnorm}
\alias{tarn_rexp}
\alias{tarn_rgamma}
\alias{tarn_rbeta}
\alias{tarn_rchisq}
\alias{tarn_rt}
\alias{tarn_rf}
\alias{tarn_rcauchy}
\alias{tarn_rlogis}
\alias{tarn_rweibull}
\alias{tarn_rbinom}
\alias{tarn_rpois}
\alias{tarn_rgeom}
\alias{tarn_rnbinom}
\alias{tarn_rhyper}
\alias{tarn_rmultinom}
\alias{tarn_rlaplace}
\alias{tarn_rgumbel}
\alias{tarn_rrayleigh}
\alias{tarn_rpareto}
\alias{tarn_rpower}
\alias{tarn_rtriangular}
\alias{tarn_rwald}
\alias{tarn_rvonmises}
\alias{tarn_rbern}
\alias{tarn_rlogseries}
\alias{tarn_rzipf}
\alias{tarn_rdirichlet}
\alias{tarn_sample}
\alias{tarn_rmvnorm}
\alias{tarn_rmvhyper}
\alias{tarn_rdiscrete}
\alias{tarn_sample_weighted}
\alias{tarn_shuffle}
\alias{tarn_runif_float}
\alias{tarn_rnorm_float}
\alias{tarn_randu}
\alias{tarn_randn}
\alias{tarn_uniform_int}
\title{The samplers of tarn_rng}
\description{
  Each function draws on \code{gen} the values of the library's sampler,
  bit for bit those of the C++ function over the same generator. Where R
  has the distribution the function is named and parameterised as R's own;
  the mapping to the library's parameters is exact arithmetic, stated
  below. The others keep the library's names and parameters.
}
\usage{
tarn_randu(gen, n)
tarn_randn(gen, n)
tarn_uniform_int(gen, n, bound)
tarn_runif(gen, n, min = 0, max = 1)
tarn_rnorm(gen, n, mean = 0, sd = 1)
tarn_rlnorm(gen, n, meanlog = 0, sdlog = 1)
tarn_rexp(gen, n, rate = 1)
tarn_rgamma(gen, n, shape, rate = 1, scale = 1/rate)
tarn_rbeta(gen, n, shape1, shape2)
tarn_rchisq(gen, n, df, ncp = 0)
tarn_rt(gen, n, df)
tarn_rf(gen, n, df1, df2, ncp)
tarn_rcauchy(gen, n, location = 0, scale = 1)
tarn_rlogis(gen, n, location = 0, scale = 1)
tarn_rweibull(gen, n, shape, scale = 1)
tarn_rbinom(gen, n, size, prob)
tarn_rpois(gen, n, lambda)
tarn_rgeom(gen, n, prob)
tarn_rnbinom(gen, n, size, prob, mu)
tarn_rhyper(gen, nn, m, n, k)
tarn_rmultinom(gen, n, size, prob)
tarn_rlaplace(gen, n, loc = 0, scale = 1)
tarn_rgumbel(gen, n, loc = 0, scale = 1)
tarn_rrayleigh(gen, n, scale = 1)
tarn_rpareto(gen, n, a)
tarn_rpower(gen, n, a)
tarn_rtriangular(gen, n, left, mode, right)
tarn_rwald(gen, n, mean, scale)
tarn_rvonmises(gen, n, mu, kappa)
tarn_rbern(gen, n, p)
tarn_rlogseries(gen, n, p)
tarn_rzipf(gen, n, a)
tarn_rdirichlet(gen, n, alpha)
tarn_rmvnorm(gen, n, mean, sigma)
tarn_rmvhyper(gen, n, colors, size)
tarn_rdiscrete(gen, n, weights)
tarn_sample(gen, population, size)
tarn_sample_weighted(gen, weights, size)
tarn_shuffle(gen, x)
tarn_runif_float(gen, n)
tarn_rnorm_float(gen, n)
}
\arguments{
  \item{gen}{a generator (\code{\link{tarn_create}}).}
  \item{n, nn}{the number of values; a vector stands for its length, as in
    R. In \code{tarn_rhyper}, \code{n} is the number of black balls, as in
    \code{rhyper}.}
  \item{bound}{values are uniform on 0 to \code{bound} - 1 (0 stands for
    \eqn{2^{64}}).}
  \item{min, max, mean, sd, meanlog, sdlog, rate, shape, scale, shape1,
    shape2, df, ncp, df1, df2, location, size, prob, lambda, mu, m, k}{as in
    R's function of the same name.}
  \item{loc, a, left, mode, right, kappa, p}{the library's parameters, as
    numpy's method of the same name.}
  \item{alpha}{the Dirichlet's concentrations.}
  \item{population}{values are drawn from 0 to \code{population} - 1.}
  \item{sigma}{the covariance matrix (symmetric, positive semi-definite).}
  \item{colors}{the number of balls of each colour (whole numbers).}
  \item{weights}{non-negative weights of the categories 0, 1, \dots.}
  \item{x}{a vector to shuffle.}
}
\details{
  Parameters are recycled to \code{n} values as R recycles them; value i is
  drawn with parameter set i, one after another. Every set is checked
  before anything is drawn: a set the library refuses (outside the domain,
  NaN, an infinity where the distribution has none) is an error and draws
  nothing, where R would give NaN with a warning. Count parameters
  (\code{size}, \code{m}, \code{n}, \code{k}) must be whole numbers.

  The mappings onto the library's samplers (\code{tarn_rng/distributions.h}),
  each operation one IEEE double operation:
  \itemize{
    \item \code{tarn_runif}: \code{uniform(min, max)}; \code{tarn_rnorm}:
      \code{normal(mean, sd)}; \code{tarn_rlnorm}: \code{lognormal(meanlog,
      sdlog)}; \code{tarn_rlogis}: \code{logistic(location, scale)}.
    \item \code{tarn_rexp}: \code{exponential(scale = 1 / rate)}.
    \item \code{tarn_rgamma}: \code{gamma(shape, scale)}, \code{scale = 1 /
      rate} when only \code{rate} is given.
    \item \code{tarn_rbeta}: \code{beta(shape1, shape2)}; \code{tarn_rt}:
      \code{studentT(df)}.
    \item \code{tarn_rchisq}: \code{chiSquare(df)}, or
      \code{noncentralChiSquare(df, ncp)} when \code{ncp} is given (as R,
      which takes the non-central algorithm whenever \code{ncp} is given,
      even 0); \code{tarn_rf}: \code{fisherF} or \code{noncentralF} alike.
    \item \code{tarn_rcauchy}: \code{location + scale * c}, c the
      library's \code{standardCauchy}: the product rounded, then the sum.
    \item \code{tarn_rweibull}: \code{scale * w}, w the library's
      \code{weibull(a = shape)}.
    \item \code{tarn_rbinom}: \code{binomial(trials = size, p = prob)};
      \code{tarn_rpois}: \code{poisson(lambda)}.
    \item \code{tarn_rgeom}: \code{geometric(prob) - 1}: R counts the
      failures before the first success, the library the trials up to and
      including it.
    \item \code{tarn_rnbinom}: \code{negativeBinomial(r = size, p = prob)}
      (both count failures), \code{prob = size / (size + mu)} when \code{mu}
      is given.
    \item \code{tarn_rhyper}: \code{hypergeometric(good = m, bad = n,
      sample = k)}.
    \item \code{tarn_rmultinom}: \code{multinomial(size, prob / s)} with
      \code{s} the sum of \code{prob} added left to right; a
      \code{length(prob)} by \code{n} matrix, one column per draw, as R.
  }
  Counts come back as an integer vector when every value fits in one, as a
  double vector otherwise (exact up to \eqn{2^{53}}). \code{tarn_rbern}
  gives 0 and 1 as integers; the float samplers give the float values as
  doubles. \code{tarn_randu} is the generator's own uniforms,
  \code{tarn_randn} the class's own normals (classes with \code{has_randn}
  only); \code{tarn_rnorm} is the library's normal, on every class.
}
\value{
  A numeric vector of \code{n} values; for \code{tarn_rmultinom} and
  \code{tarn_rdirichlet}, \code{tarn_rmvnorm} and \code{tarn_rmvhyper} a
  matrix: one column per draw for \code{tarn_rmultinom}, as R's
  \code{rmultinom}; one row per draw for the others, as R's packages give
  them. \code{tarn_sample}, \code{tarn_sample_weighted},
  \code{tarn_rdiscrete} and \code{tarn_uniform_int} give the library's
  values, counted from 0; \code{tarn_shuffle} gives \code{x} in the order of
  the library's \code{shuffle} of its positions.
}
\examples{
g <- tarn_create("mrg32k3a", seed = 1)
tarn_rgamma(g, 5, shape = c(0.5, 2), rate = 3)
tarn_rbinom(g, 3, size = 10, prob = 0.25)
tarn_rmultinom(g, 2, size = 10, prob = c(1, 2, 7))
}
