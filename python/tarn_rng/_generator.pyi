# Type stubs of tarn_rng.Generator (numpy's Generator methods, the
# library's samplers).
from typing import Any, Optional, Sequence, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

_Size = Union[int, Tuple[int, ...], Sequence[int]]
_F64 = npt.NDArray[np.float64]
_I64 = npt.NDArray[np.int64]
_DType = Union[type, np.dtype, str]

class Generator:
    def __init__(self, bit_generator: Any) -> None: ...
    @property
    def bit_generator(self) -> Any: ...
    @overload
    def random(self, size: None = ..., dtype: _DType = ..., out: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def random(self, size: Optional[_Size] = ..., dtype: _DType = ..., out: Optional[np.ndarray] = ...) -> np.ndarray: ...
    @overload
    def standard_normal(self, size: None = ..., dtype: _DType = ..., out: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def standard_normal(self, size: Optional[_Size] = ..., dtype: _DType = ..., out: Optional[np.ndarray] = ...) -> np.ndarray: ...
    @overload
    def standard_exponential(self, size: None = ..., dtype: _DType = ..., method: str = ..., out: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def standard_exponential(self, size: Optional[_Size] = ..., dtype: _DType = ..., method: str = ..., out: Optional[np.ndarray] = ...) -> np.ndarray: ...
    @overload
    def standard_gamma(self, shape: float, size: None = ..., dtype: _DType = ..., out: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def standard_gamma(self, shape: npt.ArrayLike, size: Optional[_Size] = ..., dtype: _DType = ..., out: Optional[np.ndarray] = ...) -> np.ndarray: ...
    @overload
    def standard_cauchy(self, size: None = ...) -> float: ...
    @overload
    def standard_cauchy(self, size: _Size) -> _F64: ...

    @overload
    def normal(self, loc: float = ..., scale: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def normal(self, loc: npt.ArrayLike = ..., scale: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def uniform(self, low: float = ..., high: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def uniform(self, low: npt.ArrayLike = ..., high: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def exponential(self, scale: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def exponential(self, scale: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def gamma(self, shape: float, scale: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def gamma(self, shape: npt.ArrayLike, scale: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def beta(self, a: float, b: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def beta(self, a: npt.ArrayLike, b: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def chisquare(self, df: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def chisquare(self, df: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def noncentral_chisquare(self, df: float, nonc: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def noncentral_chisquare(self, df: npt.ArrayLike, nonc: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def standard_t(self, df: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def standard_t(self, df: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def f(self, dfnum: float, dfden: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def f(self, dfnum: npt.ArrayLike, dfden: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def noncentral_f(self, dfnum: float, dfden: float, nonc: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def noncentral_f(self, dfnum: npt.ArrayLike, dfden: npt.ArrayLike, nonc: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def lognormal(self, mean: float = ..., sigma: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def lognormal(self, mean: npt.ArrayLike = ..., sigma: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def laplace(self, loc: float = ..., scale: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def laplace(self, loc: npt.ArrayLike = ..., scale: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def logistic(self, loc: float = ..., scale: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def logistic(self, loc: npt.ArrayLike = ..., scale: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def gumbel(self, loc: float = ..., scale: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def gumbel(self, loc: npt.ArrayLike = ..., scale: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def weibull(self, a: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def weibull(self, a: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def rayleigh(self, scale: float = ..., size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def rayleigh(self, scale: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def pareto(self, a: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def pareto(self, a: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def power(self, a: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def power(self, a: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def triangular(self, left: float, mode: float, right: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def triangular(self, left: npt.ArrayLike, mode: npt.ArrayLike, right: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def wald(self, mean: float, scale: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def wald(self, mean: npt.ArrayLike, scale: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def vonmises(self, mu: float, kappa: float, size: None = ...) -> float: ...  # type: ignore[misc]
    @overload
    def vonmises(self, mu: npt.ArrayLike, kappa: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    @overload
    def binomial(self, n: float, p: float, size: None = ...) -> int: ...  # type: ignore[misc]
    @overload
    def binomial(self, n: npt.ArrayLike, p: npt.ArrayLike, size: Optional[_Size] = ...) -> _I64: ...
    @overload
    def poisson(self, lam: float = ..., size: None = ...) -> int: ...  # type: ignore[misc]
    @overload
    def poisson(self, lam: npt.ArrayLike = ..., size: Optional[_Size] = ...) -> _I64: ...
    @overload
    def geometric(self, p: float, size: None = ...) -> int: ...  # type: ignore[misc]
    @overload
    def geometric(self, p: npt.ArrayLike, size: Optional[_Size] = ...) -> _I64: ...
    @overload
    def negative_binomial(self, n: float, p: float, size: None = ...) -> int: ...  # type: ignore[misc]
    @overload
    def negative_binomial(self, n: npt.ArrayLike, p: npt.ArrayLike, size: Optional[_Size] = ...) -> _I64: ...
    @overload
    def hypergeometric(self, ngood: float, nbad: float, nsample: float, size: None = ...) -> int: ...  # type: ignore[misc]
    @overload
    def hypergeometric(self, ngood: npt.ArrayLike, nbad: npt.ArrayLike, nsample: npt.ArrayLike, size: Optional[_Size] = ...) -> _I64: ...
    @overload
    def logseries(self, p: float, size: None = ...) -> int: ...  # type: ignore[misc]
    @overload
    def logseries(self, p: npt.ArrayLike, size: Optional[_Size] = ...) -> _I64: ...
    @overload
    def zipf(self, a: float, size: None = ...) -> int: ...  # type: ignore[misc]
    @overload
    def zipf(self, a: npt.ArrayLike, size: Optional[_Size] = ...) -> _I64: ...
    @overload
    def integers(self, low: int, high: Optional[int] = ..., size: None = ..., dtype: _DType = ..., endpoint: bool = ...) -> int: ...  # type: ignore[misc]
    @overload
    def integers(self, low: npt.ArrayLike, high: Optional[npt.ArrayLike] = ..., size: Optional[_Size] = ..., dtype: _DType = ..., endpoint: bool = ...) -> np.ndarray: ...
    def choice(self, a: npt.ArrayLike, size: Optional[_Size] = ..., replace: bool = ..., p: Optional[npt.ArrayLike] = ..., axis: int = ..., shuffle: bool = ...) -> Any: ...
    def bytes(self, length: int) -> bytes: ...
    def shuffle(self, x: Any, axis: int = ...) -> None: ...
    def permutation(self, x: Union[int, npt.ArrayLike], axis: int = ...) -> np.ndarray: ...
    def permuted(self, x: npt.ArrayLike, axis: Optional[int] = ..., out: Optional[np.ndarray] = ...) -> np.ndarray: ...
    def dirichlet(self, alpha: npt.ArrayLike, size: Optional[_Size] = ...) -> _F64: ...
    def multinomial(self, n: npt.ArrayLike, pvals: npt.ArrayLike, size: Optional[_Size] = ...) -> _I64: ...
    def multivariate_hypergeometric(self, colors: npt.ArrayLike, nsample: int, size: Optional[_Size] = ..., method: str = ...) -> _I64: ...
    def multivariate_normal(self, mean: npt.ArrayLike, cov: npt.ArrayLike, size: Optional[_Size] = ..., check_valid: str = ..., tol: float = ..., *, method: str = ...) -> _F64: ...

def default_rng(name: str = ..., seed: int = ..., stream: int = ...) -> Generator: ...
