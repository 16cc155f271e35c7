\name{tarn_create}
\alias{tarn_create}
\alias{tarn_generators}
\alias{tarn_clone}
\alias{tarn_info}
\alias{tarn_reset}
\alias{tarn_advance}
\alias{tarn_jump_to_substream}
\alias{tarn_get_state}
\alias{tarn_set_state}
\alias{tarn_save_checkpoint}
\alias{tarn_load_checkpoint}
\alias{tarn_restore_checkpoint}
\alias{print.tarn_generator}
\title{Generators of tarn_rng}
\description{
  A generator is an external pointer of class \code{"tarn_generator"},
  freed by its finaliser. Functions that move it change it in place and
  return it invisibly. Its position is saved as a raw vector: the State
  (the recurrence's position, in this machine's byte order) or the
  checkpoint (the whole generator in a fixed byte order with a CRC-32,
  restorable on any machine). Both can be kept with \code{saveRDS}; a
  generator saved with \code{saveRDS} itself comes back as a dead pointer,
  so save its checkpoint and \code{tarn_load_checkpoint} it.
}
\usage{
tarn_generators()
tarn_create(name, seed = 0, stream = 0, full_precision = TRUE)
tarn_clone(gen)
tarn_info(gen)
tarn_reset(gen, seed)
tarn_advance(gen, n)
tarn_jump_to_substream(gen, k)
tarn_get_state(gen)
tarn_set_state(gen, state)
tarn_save_checkpoint(gen)
tarn_load_checkpoint(checkpoint)
tarn_restore_checkpoint(gen, checkpoint)
\method{print}{tarn_generator}(x, \dots)
}
\arguments{
  \item{name}{a class name of \code{tarn_generators()}.}
  \item{seed}{a whole number from 0 to \eqn{2^{32}-1}.}
  \item{stream, n, k}{whole numbers from 0 to \eqn{2^{64}-1}: a double up
    to \eqn{2^{53}}, or a decimal string for any value.}
  \item{full_precision}{53-bit uniforms where the class offers two formats.}
  \item{gen, x}{a generator.}
  \item{state}{a raw vector of the class's State size.}
  \item{checkpoint}{a raw vector made by \code{tarn_save_checkpoint}.}
  \item{\dots}{ignored.}
}
\details{
  A stream other than 0 is refused for the single-stream classes, as is a
  stream at or above the class's number of streams. \code{tarn_advance}
  and \code{tarn_jump_to_substream} exist on the stream classes only. A
  refused State or checkpoint is an error and changes nothing.
}
\value{
  \code{tarn_create}, \code{tarn_clone} and \code{tarn_load_checkpoint}: a
  new generator; \code{tarn_info}: a list of its name, seed, stream and
  substream (doubles up to \eqn{2^{53}}, decimal strings above), \code{full_precision}, \code{has_streams}, \code{has_randn} and
  \code{state_bytes}; \code{tarn_get_state} and \code{tarn_save_checkpoint}:
  raw vectors.
}
\examples{
g <- tarn_create("philox4x32", seed = 42, stream = 7)
tarn_jump_to_substream(g, 3)
cp <- tarn_save_checkpoint(g)
h <- tarn_load_checkpoint(cp)
identical(tarn_randu(g, 5), tarn_randu(h, 5))
}
